#pragma once

// The end-to-end scene of the skin GUI tests, headless and under Xvfb: an
// instance of the two-parameter test filter driven offline, with a data
// folder holding a model with a persistent value, a default skin whose knob
// of a red and a green frame shows it, and factory presets A and B.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"
#include "Orvex/Audio/Plugin/SkinGUI/ICustomPluginGUI.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginTestFolders.h"
#include "Orvex/System/CMessageLoop.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/PendingMessages.h"
#include "Support/SolidSkin.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace SkinGUITest
{

constexpr std::uint32_t kRed = 0xFFFF0000;
constexpr std::uint32_t kGreen = 0xFF00FF00;
constexpr int kKnob = 20;

// The picture of the default skin at the B preset, as the headless cases
// draw it.
inline std::string PluginSkinReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Audio/Plugin/SkinGUI/plugin-skin.png";
}

// The top-left part of a capture.
inline Platform::Windowing::CapturedImage Crop(const Platform::Windowing::CapturedImage& image, int width, int height)
{
    Platform::Windowing::CapturedImage part;
    part.width = std::min(width, image.width);
    part.height = std::min(height, image.height);
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            part.pixels.push_back(image.At(x, y));
    return part;
}

// Runs the GUI thread's messages until the condition holds (at most 3 s).
inline bool PumpUntil(const std::function<bool()>& done)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < end)
    {
        HalvaneTests::DispatchPendingMessages();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    HalvaneTests::DispatchPendingMessages();
    return done();
}

struct CPluginSkinScene : OrvexTest::Audio::CPluginTestFolders
{
    CPluginSkinScene()
    {
        namespace fs = std::filesystem;
        data = temp / "bin/MyPlug data";
        for (const char* folder : {"/Model", "/Skins", "/Presets"})
            fs::create_directories(data + folder);
        std::ofstream(data + "/Model/model.model")
            << "<MODEL><PARAM id=\"level\" max=\"1\" type=\"integer\"/><PERSISTENT_OBJECTS object_ids=\"level\"/><EXPOSED_OBJECTS object_ids=\"level\"/></MODEL>";
        WriteKnobStrip(data + "/Skins/knob.png");
        std::ofstream(data + "/Skins/default.xml")
            << "<SKIN><IMAGE_PARAM_KNOB param_id=\"level\" image=\"knob.png\" images_count=\"2\"/>"
            << "<TEXT string_id=\"current_preset.name\" width=\"20\" height=\"12\"/>"
            << "<INVISIBLE_ACTION_BUTTON action_id=\"OpenPresetsMenu\" width=\"20\" height=\"12\"/></SKIN>";
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(&loader);
    }
    ~CPluginSkinScene()
    {
        driver.reset();
        gui.reset();
        settings.reset();
        Orvex::Audio::Plugin::CAudioPluginInternalsBase::SetModelLoader(nullptr);
        HalvaneTests::DispatchPendingMessages();
    }
    static void WriteKnobStrip(const std::string& path) { HalvaneTests::WriteRedGreenStrip(path, kKnob); }
    // The instance with its GUI, set up, with factory presets A (the filter's
    // parameter 0, host parameter 1 after the bypass, at 2)
    // and B (at 7).
    void Start()
    {
        settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, module.c_str());
        // The factory presets are found when an instance starts: an instance
        // of its own saves them first.
        if (!std::filesystem::exists(data + "/Presets/B.preset"))
        {
            OrvexTest::Audio::COfflinePluginDriver maker(*settings, {});
            maker.Setup();
            for (const auto& [name, value] : {std::pair<const char*, double>{"A", 2.0}, {"B", 7.0}})
            {
                maker.SetParam(1, value);
                maker.Block(64);
                maker.internals->GetPresetsManager().SavePresetFile((data + "/Presets/" + name + ".preset").c_str(),
                                                                    nullptr);
            }
        }
        gui.reset(Orvex::Audio::Plugin::CreateSkinGUI());
        OrvexTest::Audio::COfflinePluginDriver::Options options;
        options.gui = gui.get();
        driver = std::make_unique<OrvexTest::Audio::COfflinePluginDriver>(*settings, options);
        driver->Setup();
        driver->SetParam(1, 1.0);
        driver->Block(64);
    }
    // The editor closed and what its closing queued dispatched.
    void CloseAndDrain()
    {
        if (gui)
            gui->Close();
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        Platform::Windowing::Message message;
        while (system.Peek(message, Platform::Windowing::PeekMode::Remove))
            system.Dispatch(message);
    }
    Orvex::Audio::Plugin::CAudioPluginSkinGUI& GUI() { return dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI&>(*gui); }
    double BlockParam()
    {
        driver->Block(64);
        return driver->filter->blockEndParam;
    }

    std::string data;
    Orvex::Audio::Plugin::CPluginModelLoader loader;
    std::unique_ptr<Orvex::Audio::Plugin::ICustomPluginGUI> gui;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> settings;
    std::unique_ptr<OrvexTest::Audio::COfflinePluginDriver> driver;
};

} // namespace SkinGUITest
