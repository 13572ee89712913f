// libFuzzer entry for the standalone engine's settings file
// (audio-midi-setup.xml, which a user may edit): read into a running engine
// over a made-up audio and MIDI system, written back, and one chunk run
// through whatever maps it left. Seeds: Tests/Data/fuzz/FuzzEngineSettings.
#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Support/FakeAudioSystem.h"
#include "Support/FakeMIDISystem.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace
{

// Two driver types ("Fake" with three devices, "Other" with one) and three
// MIDI ports, one with ";" in its name; built once, the engine open and
// running on them.
struct CEngineRig
{
    CEngineRig()
    {
        OrvexTest::CFakeAudioSubSystem& fake = audio.AddSubSystem("Fake");
        fake.AddDevice("Input Output", 2, 2);
        fake.AddDevice("Quad", 4, 4);
        fake.AddDevice("Mono In", 1, 0);
        audio.AddSubSystem("Other", false).AddDevice("Solo", 2, 2);
        midi.AddDevice("keys", true, false);
        midi.AddDevice("pads;2", true, true);
        midi.AddDevice("synth", false, true);
        Orvex::Audio::IO::SetAudioSystemForTests(&audio);
        Orvex::Audio::MIDIIO::SetMIDISystemForTests(&midi);
        engine = std::make_unique<OrvexExt::StandAlonePlugin::CAudioMIDIEngine>();
        engine->SetSubSystem(0);
        engine->Open();
        engine->Start();
    }

    OrvexTest::CFakeAudioSystem audio;
    OrvexTest::CFakeMIDISystem midi;
    std::unique_ptr<OrvexExt::StandAlonePlugin::CAudioMIDIEngine> engine;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::Serialization::CXmlDataObject document("Config", 0);
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    static CEngineRig rig;
    rig.engine->DeSerialize(document);
    Orvex::Serialization::CXmlDataObject written("Config", 0);
    rig.engine->Serialize(written);

    for (std::int32_t i = 0; i < rig.audio.GetSubSystems().GetCount(); ++i)
    {
        const auto* subSystem = static_cast<const OrvexTest::CFakeAudioSubSystem*>(rig.audio.GetSubSystems().GetAt(i));
        if (subSystem->lastSession != nullptr &&
            static_cast<Orvex::Audio::IO::IAudioSession*>(subSystem->lastSession) == rig.engine->GetSession())
            subSystem->lastSession->RunChunk(64);
    }
    return 0;
}
