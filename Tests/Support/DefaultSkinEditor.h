#pragma once

// An instance of a scripting filter in the plug-in internals with its skin
// GUI showing the default skin (Resources/Skins, copied into the module's
// data folder as the program and the export lay it out) in a frame window
// of the headless back end: the editor of the program or of a player as the
// user meets it, blocks run by hand in the processor's order.
#include "Filters/CHalvaneFilter.h"
#include "Filters/ScriptReadiness.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/Audio/Support/CEngineControlStub.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Support/CapturedPictureFixture.h"
#include "Support/PendingMessages.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Halvane::Testing
{

class CDefaultSkinEditor
{
public:
    static constexpr std::int32_t kBlock = 64;

    // The instance of `filter` (taken over) with `gui` (kept here), for a
    // module at modulePath: the default skin goes into its data folder
    // ("<name> data/Skins").
    CDefaultSkinEditor(PluginsFilters::CHalvaneFilter* filter, Orvex::Audio::Plugin::IPluginGUI* gui,
                       const std::filesystem::path& modulePath, const char* hostKind)
        : m_filter(filter), m_gui(dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(gui))
    {
        namespace W = Platform::Windowing;
        const std::filesystem::path skins = modulePath.parent_path() / (modulePath.stem().string() + " data") / "Skins";
        std::filesystem::create_directories(skins);
        std::filesystem::copy(std::filesystem::path(HALVANE_SKIN_FILE).parent_path(), skins,
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        skinPath = (skins / "default.xml").string();
        boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&W::WindowSystem::Instance().Backend()->MessageBoxes());
        if (boxes != nullptr)
            boxes->Clear();
        m_settings = std::make_unique<OrvexTest::Audio::CDriverSettings>(nullptr, modulePath.c_str());
        Orvex::Audio::Plugin::PluginDefinition definition;
        definition.filter = filter;
        definition.gui = gui;
        // The program always runs over its audio engine, a player never.
        if (std::string(hostKind) == "App")
        {
            m_engine.SetRunning(true);
            definition.SetEngineControl(&m_engine);
        }
        internals = std::make_unique<Orvex::Audio::Plugin::CAudioPluginInternalsBase>(definition, *m_settings, hostKind,
                                                                                      &m_timers);
        m_hostInputs = std::make_unique<OrvexTest::Audio::CHostParams>(internals->GetInputParamsInfos());
        m_hostOutputs = std::make_unique<OrvexTest::Audio::CHostParams>(internals->GetOutputParamsInfos());
        internals->FillGUIConnections(m_hostInputs.get(), m_hostOutputs.get(), nullptr, nullptr);
        m_inputs = OrvexTest::Audio::MakeStreams(2, kBlock, [](std::int32_t, std::int32_t k) { return 0.01 * k; });
        m_outputs = OrvexTest::Audio::MakeZeroStreams(2, kBlock);
        Orvex::Audio::DSP::ProcessingSetup processing;
        processing.maxBlockSize = kBlock;
        processing.inputsCount = 2;
        processing.outputsCount = 2;
        processing.paramSlotsCount = 2;
        internals->PrepareProcessing(48000.0, processing);
        m_window.Create(W::WindowHandle());
        m_window.Show(true);
    }
    ~CDefaultSkinEditor()
    {
        if (m_gui != nullptr)
            m_gui->Close();
        internals->Shutdown();
        internals.reset();
        m_gui.reset();
        HalvaneTests::DispatchPendingMessages();
        if (boxes != nullptr)
            boxes->Clear();
    }

    // One block in the processor's order, with the output update.
    void Block()
    {
        Orvex::Audio::Plugin::CAudioPluginInternalsBase& in = *internals;
        in.BeginBlock();
        in.TickParamCountdowns(kBlock);
        in.GetBypassManager().SetBypass(in.IsBypassRequested());
        Orvex::Audio::DSP::FilterProcessData data =
            OrvexTest::Audio::MakeBlock(m_inputs.get(), m_outputs.get(), kBlock);
        data.propertyChanges = in.GetBlockParamValues(kBlock);
        data.outputsObserved = 1;
        in.GetBypassManager().Process(data);
        in.AfterProcess(kBlock);
        in.CommitBlockParamValues();
        in.PublishOutputs();
        in.RunOutputUpdate();
        in.EndBlock(kBlock);
    }
    bool RunUntilTheScriptRuns()
    {
        return Halvane::Testing::RunUntilTheScriptRuns(*m_filter, [this] { Block(); });
    }

    // Opens the editor in the window and sizes the window to it, as a host
    // does.
    bool Open()
    {
        const bool attached = m_gui->AttachToParent(static_cast<std::uintptr_t>(m_window.GetNativeHandle().Value()));
        HalvaneTests::DispatchPendingMessages();
        Orvex::Core::C2DSize size;
        m_gui->GetSize(size);
        m_window.SetSize(size);
        HalvaneTests::DispatchPendingMessages();
        return attached;
    }
    // Runs blocks and the GUI's messages until `done` holds (the skin's
    // objects follow the plug-in's on the GUI's timers); false after ten
    // seconds.
    bool BlocksUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;)
        {
            Block();
            HalvaneTests::DispatchPendingMessages();
            if (done())
                return true;
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    template <typename T>
    T* Find(const char* id)
    {
        Orvex::Runtime::IDynamicObject* object =
            m_gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? static_cast<T*>(object->GetObject(Orvex::Runtime::TTypeTraits<T>::GetGUID()))
                                 : nullptr;
    }
    // The parameter's value as its text converter writes it; "" without it.
    std::string ValueText(const char* id)
    {
        auto* param = Find<Orvex::DataModel::IConstCaptureParam>(id);
        if (param == nullptr)
            return "";
        char* text = nullptr;
        param->GetInfo().GetValueToText().ValueToText(param->GetValue(), &text);
        const std::string written = text != nullptr ? text : "";
        delete[] text;
        return written;
    }
    bool Has(const char* id)
    {
        return m_gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id) != nullptr;
    }
    double Value(const char* id)
    {
        auto* param = Find<Orvex::DataModel::IConstCaptureParam>(id);
        return param != nullptr ? param->GetValue() : -1e300;
    }

    // The skin's light widgets of a kind, in the order of the widget tree.
    template <typename T>
    std::vector<T*> Widgets()
    {
        std::vector<T*> found;
        const std::function<void(Orvex::GUI::ILightWidget&)> walk = [&](Orvex::GUI::ILightWidget& widget) {
            if (auto* typed = dynamic_cast<T*>(&widget))
                found.push_back(typed);
            for (std::size_t i = 0; i < widget.GetChildCount(); ++i)
                if (Orvex::GUI::ILightWidget* child = widget.GetChildAt(i))
                    walk(*child);
        };
        walk(*m_gui->GetSkinWidget().GetRootLightWidget());
        return found;
    }
    std::vector<Orvex::DataModel::GUIWidgets::CGUIImageParamKnob*> Knobs()
    {
        return Widgets<Orvex::DataModel::GUIWidgets::CGUIImageParamKnob>();
    }

    // The editor as it shows now, also left in the build folder as `name`
    // to look at.
    Platform::Windowing::CapturedImage Picture(const char* name)
    {
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        // The frame composes what its children paint: it is captured, at the
        // editor's size.
        Orvex::Core::C2DSize size;
        m_gui->GetSize(size);
        m_window.SetSize(Orvex::Core::C2DSize(size.width + 64, size.height + 64));
        HalvaneTests::DispatchPendingMessages();
        system.UpdateWindow(m_window.GetNativeHandle());
        HalvaneTests::DispatchPendingMessages();
        Platform::Windowing::CapturedImage whole;
        EXPECT_TRUE(system.CaptureWindow(m_window.GetNativeHandle(), whole));
        Platform::Windowing::CapturedImage image;
        image.width = std::min(size.width, whole.width);
        image.height = std::min(size.height, whole.height);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.pixels.push_back(whole.At(x, y));
        EXPECT_TRUE(HalvaneTests::WritePicture(image, std::string(HALVANE_TEST_BUILD_DIR) + "/" + name));
        return image;
    }

    // The host's own parameter object of plug-in parameter `index`.
    Orvex::DataModel::ICaptureParam* HostInput(std::int32_t index) { return m_hostInputs->GetAt(index); }
    Platform::Windowing::WindowHandle Window() const { return m_window.GetNativeHandle(); }

    std::size_t Boxes() const { return boxes != nullptr ? boxes->ShownCount() : 0; }
    std::string BoxTexts() const
    {
        std::string texts;
        if (boxes != nullptr)
            for (const auto& box : boxes->Shown())
                texts += box.title + ": " + box.text + "\n";
        return texts;
    }
    Orvex::Audio::Plugin::CAudioPluginSkinGUI& GUI() { return *m_gui; }

    std::string skinPath;
    Platform::Windowing::HeadlessMessageBoxSink* boxes = nullptr;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginInternalsBase> internals;

private:
    PluginsFilters::CHalvaneFilter* m_filter;
    std::unique_ptr<Orvex::Audio::Plugin::CAudioPluginSkinGUI> m_gui;
    OrvexTest::CManualTimerProvider m_timers;
    OrvexTest::CEngineControlStub m_engine;
    std::unique_ptr<OrvexTest::Audio::CDriverSettings> m_settings;
    std::unique_ptr<OrvexTest::Audio::CHostParams> m_hostInputs;
    std::unique_ptr<OrvexTest::Audio::CHostParams> m_hostOutputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_inputs;
    std::unique_ptr<Orvex::Audio::CAudioData> m_outputs;
    Orvex::GUI::CFrameWindow m_window;
};

} // namespace Halvane::Testing
