// The preferences window of the picture cases, the same on every back end:
// one driver type with one stereo device, two MIDI inputs, the engine
// running over the recording processor, the user's folders in a temporary
// folder, the window shown on its "General" page with nothing focused.
#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Engine/RecordingProcessor.h"
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CPrefsWindow.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <memory>
#include <string>

namespace PrefsTests
{

// The headless capture of the scene's window, which the X11 case compares with.
inline std::string PrefsWindowReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/StandAlone/prefs-window-general.png";
}

struct CPrefsPictureScene
{
    CPrefsPictureScene()
    {
        environment.Set("HOME", home.Text());
        environment.Set("XDG_CONFIG_HOME", home / "config");
        audio.AddSubSystem("Fake").AddDevice("Fake Input Output", 2, 2);
        midi.AddDevice("Keys", true, true);
        midi.AddDevice("Pads", true, false);
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
        engine = std::make_unique<OrvexExt::StandAlonePlugin::CAudioMIDIEngine>();
        engine->SetProcessor(&processor);
        engine->Open();
        engine->Start();
        window = std::make_unique<OrvexExt::StandAlonePlugin::CPrefsWindow>(*engine, nullptr, nullptr);
    }
    ~CPrefsPictureScene()
    {
        window.reset();
        engine.reset();
        Orvex::Audio::IO::SetAudioSystemForTests(nullptr);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(nullptr);
    }
    CPrefsPictureScene(const CPrefsPictureScene&) = delete;
    CPrefsPictureScene& operator=(const CPrefsPictureScene&) = delete;

    Halvane::Testing::ScopedTempFolder home;
    Halvane::Testing::ScopedEnvironment environment;
    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    EngineTests::CRecordingProcessor processor;
    std::unique_ptr<OrvexExt::StandAlonePlugin::CAudioMIDIEngine> engine;
    std::unique_ptr<OrvexExt::StandAlonePlugin::CPrefsWindow> window;
};

} // namespace PrefsTests
