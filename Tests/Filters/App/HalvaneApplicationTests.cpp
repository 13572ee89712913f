// The program offline: the standalone handler over the program's plug-in
// definition, on the fake device layer, headless. Its data folder is the one
// laid out beside the test executable.
#include "Filters/App/HalvaneApplication.h"

#include "AppActionTest.h"
#include "Common/OrvexExt/StandAlonePlugin/Application/CPluginApplication.h"
#include "Filters/CHlvPlayerProject.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CApplication.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace
{

using OrvexExt::StandAlonePlugin::CPluginApplication;

class HalvaneApplicationTest : public Halvane::Testing::AppActionTest
{
protected:
    void SetUp() override
    {
        AppActionTest::SetUp();
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
        subSystem = &audio.AddSubSystem("Fake");
        subSystem->AddDevice("Fake Input Output", 2, 2);
        // "Configure Audio Interface?" is answered with Cancel.
        boxes->SetAnswer(1);
    }
    void TearDown() override
    {
        application.reset();
        handler.reset();
        Pump();
        boxes->SetAnswer(0);
        Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
        AppActionTest::TearDown();
    }

    void Pump()
    {
        Platform::Windowing::Message message;
        while (m_system.Peek(message, Platform::Windowing::PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }
    CPluginApplication& Start()
    {
        PluginsFilters::InstallHalvaneModelLoader();
        handler = std::make_unique<CPluginApplication>(PluginsFilters::GetHalvaneApplicationDefinition());
        application = std::make_unique<Orvex::GUI::CApplication>(handler.get());
        EXPECT_TRUE(handler->Init(*application));
        Pump();
        return *handler;
    }

    // Chunks of a 1 kHz sine at half scale until every output sample of a
    // chunk is its input times the gain (the scripts load in the background);
    // false when that does not happen within 20 s.
    bool RunUntilGain(OrvexTest::CFakeAudioSession& session, double gain)
    {
        session.inputSignal = [](std::size_t, std::int64_t frame) {
            return static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * static_cast<double>(frame) / 44100.0));
        };
        constexpr int kChunk = 128;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            session.RunChunk(kChunk);
            Pump();
            double error = 0.0;
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < kChunk; ++k)
                    error = std::max(error, std::abs(gain * session.GetInput(c)[static_cast<std::size_t>(k)] -
                                                     session.GetOutput(c)[static_cast<std::size_t>(k)]));
            if (error < 1e-6)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // An object of the program's skin, by id; null when it has none.
    template <typename TItf>
    TItf* SkinObject(const char* id)
    {
        auto* gui = dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(handler->GetSkinGUI());
        Orvex::Runtime::IDynamicObject* object =
            gui != nullptr ? gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id)
                           : nullptr;
        return object != nullptr ? static_cast<TItf*>(object->GetObject(Orvex::Runtime::TTypeTraits<TItf>::GetGUID()))
                                 : nullptr;
    }

    // The script path written as the skin's script menu writes it: the
    // skin's path, in one gesture.
    void ChooseScript(const char* path)
    {
        auto* gui = dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(handler->GetSkinGUI());
        ASSERT_NE(gui, nullptr);
        Orvex::Runtime::IDynamicObject* object =
            gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject("dsp.input_string0");
        auto* script = object != nullptr ? static_cast<Orvex::DataModel::ICaptureString*>(object->GetObject(
                                               Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureString>::GetGUID()))
                                         : nullptr;
        ASSERT_NE(script, nullptr);
        script->BeginCapture();
        script->SetValue(path);
        script->EndCapture();
    }

    // The filter's "Script File" output names the script once it runs.
    bool RunUntilScript(OrvexTest::CFakeAudioSession& session, const std::string& name)
    {
        auto& outputs = handler->GetPlugin().GetInternals().GetOutputStrings();
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline)
        {
            session.RunChunk(128);
            Pump();
            const char* path = outputs.GetAt(4) != nullptr ? outputs.GetAt(4)->GetValue() : nullptr;
            const std::string text = path != nullptr ? path : "";
            if (text.size() >= name.size() && text.compare(text.size() - name.size(), name.size(), name) == 0)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    Platform::Windowing::WindowSystem& m_system = Platform::Windowing::WindowSystem::Instance();
    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    OrvexTest::CFakeAudioSubSystem* subSystem = nullptr;
    std::unique_ptr<CPluginApplication> handler;
    std::unique_ptr<Orvex::GUI::CApplication> application;
};

TEST_F(HalvaneApplicationTest, DefaultScriptPassesTheInputAndGainScalesIt)
{
    CPluginApplication& app = Start();
    EXPECT_STREQ(app.GetName(), "Halvane");
    ASSERT_TRUE(app.GetEngine().IsAudioRunning());
    OrvexTest::CFakeAudioSession* session = subSystem->lastSession;
    ASSERT_NE(session, nullptr);
    auto& internals = app.GetPlugin().GetInternals();
    EXPECT_STREQ(internals.GetInputStrings().GetAt(0)->GetValue(), "%FACTORY_SCRIPTS_PATH%/default.cxx");
    EXPECT_TRUE(RunUntilScript(*session, "/default.cxx"));
    EXPECT_TRUE(RunUntilGain(*session, 1.0));

    // The script chosen as the script menu chooses it, then, once it plays
    // at its default, "Gain" at 0.25 from the host: the first script parameter, after "Bypass" and the
    // filter's seven fixed ones, as a percentage of the script's 0 .. 2.
    ChooseScript("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    EXPECT_TRUE(RunUntilScript(*session, "/gain.cxx"));
    EXPECT_TRUE(RunUntilGain(*session, 1.0));
    app.GetPlugin().GetProcessor()->SetParameter(8, 12.5);
    EXPECT_TRUE(RunUntilGain(*session, 0.25));
    EXPECT_EQ(app.Exit(), 0);
}

// The user's way: the skin's script menu, then the skin's "Gain" value as
// its edit box writes it, in the script's own range.
TEST_F(HalvaneApplicationTest, GainChosenFromTheSkinsMenuPlaysItsDefaultThenTheValueTyped)
{
    CPluginApplication& app = Start();
    OrvexTest::CFakeAudioSession* session = subSystem->lastSession;
    ASSERT_NE(session, nullptr);
    EXPECT_TRUE(RunUntilScript(*session, "/default.cxx"));
    auto* gui = dynamic_cast<Orvex::Audio::Plugin::CAudioPluginSkinGUI*>(app.GetSkinGUI());
    ASSERT_NE(gui, nullptr);
    const auto find = [gui](const char* id, const char* key) -> void* {
        Orvex::Runtime::IDynamicObject* object =
            gui->GetSkinWidget().GetDocument().GetModel().GetObjectsDictionary().GetObject(id);
        return object != nullptr ? object->GetObject(key) : nullptr;
    };
    // The script menu's choice of "gain" writes the skin's script path as
    // one gesture.
    auto* path = static_cast<Orvex::DataModel::ICaptureString*>(
        find("dsp.input_string0", Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureString>::GetGUID()));
    ASSERT_NE(path, nullptr);
    path->BeginCapture();
    path->SetValue("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    path->EndCapture();
    EXPECT_TRUE(RunUntilScript(*session, "/gain.cxx"));
    // gain.cxx declares 1 as its default.
    EXPECT_TRUE(RunUntilGain(*session, 1.0));
    auto* shown = static_cast<Orvex::DataModel::ICaptureParam*>(
        find("script_param0", Orvex::Runtime::TTypeTraits<Orvex::DataModel::ICaptureParam>::GetGUID()));
    ASSERT_NE(shown, nullptr);
    EXPECT_NEAR(shown->GetValue(), 1.0, 1e-9);
    for (const double typed : {0.25, 2.0})
    {
        shown->SetValue(typed);
        EXPECT_TRUE(RunUntilGain(*session, typed)) << typed;
    }
    EXPECT_EQ(app.Exit(), 0);
}

// A preset holds the script with its parameters: loaded over another
// script, it brings the script back and the values it held. The skin puts a
// loading script's parameters at their declared defaults; that must not
// undo what the preset restores with the script.
TEST_F(HalvaneApplicationTest, APresetRestoresTheScriptAndTheValuesItHeld)
{
    CPluginApplication& app = Start();
    OrvexTest::CFakeAudioSession* session = subSystem->lastSession;
    ASSERT_NE(session, nullptr);
    auto& internals = app.GetPlugin().GetInternals();
    EXPECT_TRUE(RunUntilScript(*session, "/default.cxx"));
    ChooseScript("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    EXPECT_TRUE(RunUntilScript(*session, "/gain.cxx"));
    EXPECT_TRUE(RunUntilGain(*session, 1.0));
    // "Gain" at 0.25: 12.5 % of the script's 0 .. 2.
    app.GetPlugin().GetProcessor()->SetParameter(8, 12.5);
    ASSERT_TRUE(RunUntilGain(*session, 0.25));
    const std::string preset = temp / "quarter.preset";
    ASSERT_TRUE(internals.GetPresets().SavePresetFile(preset.c_str(), nullptr));

    ChooseScript("%FACTORY_SCRIPTS_PATH%/default.cxx");
    EXPECT_TRUE(RunUntilScript(*session, "/default.cxx"));
    EXPECT_TRUE(RunUntilGain(*session, 1.0));

    ASSERT_TRUE(app.OpenFile(preset.c_str()));
    EXPECT_TRUE(RunUntilScript(*session, "/gain.cxx"));
    EXPECT_TRUE(RunUntilGain(*session, 0.25));
    // Still so once the script's ranges and defaults have reached the skin
    // (the outputs refresh at 50 Hz).
    const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
    while (std::chrono::steady_clock::now() < settled)
    {
        session->RunChunk(128);
        Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(RunUntilGain(*session, 0.25));
    EXPECT_NEAR(app.GetPlugin().GetProcessor()->GetParameters().GetAt(8)->GetValue(), 12.5, 1e-9);
    EXPECT_EQ(app.Exit(), 0);
}

// The user's way to a player: gain from the script menu, then in the export
// window a new GUID, a destination and Export. Both Linux players carry the
// script the menu chose, stereo as the window offers unless told otherwise.
TEST_F(HalvaneApplicationTest, GainChosenFromTheMenuExportsStereoPlayersThroughTheSkin)
{
    namespace fs = std::filesystem;
    CPluginApplication& app = Start();
    OrvexTest::CFakeAudioSession* session = subSystem->lastSession;
    ASSERT_NE(session, nullptr);
    ChooseScript("%FACTORY_SCRIPTS_PATH%/gain.cxx");
    EXPECT_TRUE(RunUntilScript(*session, "/gain.cxx"));

    using Orvex::DataModel::Objects::IConstAction;
    auto* newGuid = SkinObject<IConstAction>("export.generate_guid");
    auto* run = SkinObject<IConstAction>("export.run");
    auto* destination = SkinObject<Orvex::DataModel::ICaptureString>("export.dest_folder");
    auto* result = SkinObject<Orvex::DataModel::ICaptureParam>("export.result");
    auto* reason = SkinObject<Orvex::DataModel::ICaptureString>("export.result_message");
    ASSERT_TRUE(newGuid != nullptr && run != nullptr && destination != nullptr && result != nullptr &&
                reason != nullptr);
    // Without a GUID the export fails and says why.
    destination->SetValue((temp / "out").c_str());
    run->Execute();
    EXPECT_EQ(result->GetValue(), 1.0);
    EXPECT_STREQ(reason->GetValue(), "Invalid plug-in GUID");

    newGuid->Execute();
    run->Execute();
    EXPECT_EQ(result->GetValue(), 3.0) << reason->GetValue();
    EXPECT_STREQ(reason->GetValue(), "");
    const fs::path linuxOut = temp.Path() / "out" / "Linux-x86_64";
    for (const fs::path& data : {linuxOut / "My Plug-in VST data", linuxOut / "My Plug-in VST3.vst3" / "Contents" /
                                                                       "x86_64-linux" / "My Plug-in VST3 data"})
    {
        const fs::path script = data / "Resources" / "dsp-scripts" / "default.cxx";
        EXPECT_NE(Halvane::Testing::ReadText(script).find("Simple volume gain"), std::string::npos) << script;
        PluginsFilters::CHlvPlayerProject project;
        ASSERT_TRUE(project.LoadFromFile((data / "Resources" / "plugin.dat").c_str(), script.c_str(), nullptr)) << data;
        EXPECT_EQ(project.config.audioConfiguration.GetInputs().GetCount(), 2) << data;
        EXPECT_EQ(project.config.audioConfiguration.GetOutputs().GetCount(), 2) << data;
    }
    EXPECT_TRUE(fs::is_regular_file(linuxOut / "My Plug-in VST.so"));
    EXPECT_EQ(app.Exit(), 0);
}

} // namespace
