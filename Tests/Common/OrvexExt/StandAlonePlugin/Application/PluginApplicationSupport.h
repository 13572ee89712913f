// The application handler's rig: a product of a pass-through filter and a
// plug-in GUI of a fixed size, the fake device layer, the user's folders in a
// temporary folder and the headless message boxes.
#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Application/CPluginApplication.h"
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CPrefsWindow.h"
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Audio/Plugin/IPackageInfo.h"
#include "Orvex/Audio/Plugin/PluginOptions.h"
#include "Orvex/Audio/Support/AudioTestSupport.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginGUIDouble.h"
#include "Orvex/GUI/CApplication.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

namespace ApplicationTests
{

// An editor of 320 x 240 that any parent takes.
class CSizedGUI : public OrvexTest::Audio::CPluginGUIDouble
{
public:
    // The size goes into the caller's object and the same reference comes back, so the argument
    // and the return value always agree.
    Orvex::Core::C2DSize& GetSize(Orvex::Core::C2DSize& size) override
    {
        size = {320, 240};
        return size;
    }
};

// The maker's name is also the folder under the config folder where SettingsPath looks, so the two
// have to change together.
struct CTestPackage final : Orvex::Audio::Plugin::IPackageInfo
{
    const char* GetManufacturer() const override { return "Test Maker"; }
    const char* GetName() const override { return "Test Maker"; }
    const char* GetComponentName() const override { return ""; }
};

// The create functions hand out a new object on each call and keep no hold on it. The two info
// functions return the address of a function-local static, which stays valid for every handler a
// test builds, one after another.
inline OrvexExt::StandAlonePlugin::PluginApplicationDefinition TestProduct()
{
    OrvexExt::StandAlonePlugin::PluginApplicationDefinition product;
    product.createFilter = []() -> Orvex::Audio::DSP::IFilter* {
        // Stereo in and out, passing its inputs through, with two parameters.
        return new OrvexTest::Audio::CPluginTestFilter(OrvexTest::Audio::CPluginTestFilter::Shape());
    };
    product.createSkinGUI = []() -> Orvex::Audio::Plugin::IPluginGUI* { return new CSizedGUI; };
    product.getProductInfo = []() -> const Orvex::Audio::DSP::IConstFilterProductInfo* {
        static const Orvex::Audio::DSP::CFilterProductInfo info("Test Maker", "Test Plug", "1.0");
        return &info;
    };
    product.getPackageInfo = []() -> const Orvex::Audio::Plugin::IPackageInfo* {
        static const CTestPackage package;
        return &package;
    };
    product.getDefaultOutputDataRate = [] { return 50.0; };
    product.getDefaultAudioSettings = [](Orvex::Audio::Plugin::PluginOptions& options) {
        options.undoHistorySize = 128;
    };
    return product;
}

// SetUp doesn't build the application: each test calls Start itself, so that it can first change
// the devices, the stored settings or the answer to a message box.
class ApplicationFixture : public ::testing::Test
{
protected:
    // The folders and the fake systems have to be in place before a handler is built. Answer 1 is
    // the second button, "Cancel" in the first-run question, so Start normally leaves the
    // preferences closed.
    void SetUp() override
    {
        m_environment.Set("HOME", m_home.Text());
        m_environment.Set("XDG_CONFIG_HOME", m_home / "config");
        m_environment.Set("XDG_DOCUMENTS_DIR", m_home / "documents");
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
        subSystem = &audio.AddSubSystem("Fake");
        subSystem->AddDevice("Fake Input Output", 2, 2);
        Boxes().Clear();
        Boxes().SetAnswer(1);
    }
    // The application goes first because it was built on the handler's raw pointer. Pump then
    // takes out the messages left in the shared window system, so that the next test doesn't meet
    // them. The fakes are unhooked last, once nothing built on them is left.
    void TearDown() override
    {
        application.reset();
        handler.reset();
        Pump();
        Boxes().SetAnswer(0);
        Boxes().Clear();
        Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
    }

    // The cast is to a reference, so a backend with another kind of message box throws
    // std::bad_cast instead of giving null.
    static Platform::Windowing::HeadlessMessageBoxSink& Boxes()
    {
        return dynamic_cast<Platform::Windowing::HeadlessMessageBoxSink&>(
            Platform::Windowing::WindowSystem::Instance().Backend()->MessageBoxes());
    }
    // Handles what is queued, including messages posted meanwhile, and returns as soon as the
    // queue is empty.
    void Pump()
    {
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }
    // Built and initialised, as the run function does before the files.
    OrvexExt::StandAlonePlugin::CPluginApplication& Start()
    {
        // The assignment destroys an earlier handler while the earlier application still points to
        // it. A test that starts twice must therefore reset the application and then the handler
        // before it calls this again.
        handler = std::make_unique<OrvexExt::StandAlonePlugin::CPluginApplication>(TestProduct());
        application = std::make_unique<Orvex::GUI::CApplication>(handler.get());
        EXPECT_TRUE(handler->Init(*application));
        Pump();
        return *handler;
    }
    // The last folder is named after the running test program, without its extension: a program
    // called EditorTests gives config/Test Maker/EditorTests/audio-midi-setup.xml under the
    // temporary home.
    std::string SettingsPath() const
    {
        return m_home / ("config/Test Maker/" + std::filesystem::read_symlink("/proc/self/exe").stem().string() +
                         "/audio-midi-setup.xml");
    }

    // Members are destroyed in reverse order, so the folder outlives the environment values that
    // point into it.
    Halvane::Testing::ScopedTempFolder m_home;
    Halvane::Testing::ScopedEnvironment m_environment;
    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    // Points into the fake audio system, which owns the driver type; set anew by SetUp.
    OrvexTest::CFakeAudioSubSystem* subSystem = nullptr;
    // Declared before the application so that it is destroyed after it, also when TearDown has not
    // reset them.
    std::unique_ptr<OrvexExt::StandAlonePlugin::CPluginApplication> handler;
    std::unique_ptr<Orvex::GUI::CApplication> application;
};

} // namespace ApplicationTests
