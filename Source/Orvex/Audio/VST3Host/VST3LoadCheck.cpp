/*
 * Checks a VST3 module in two roles: the host passes the request on to the shared load check, and
 * the checker program carries it out by really walking or creating the module's classes. A
 * creation also runs one block and a state round trip, and the outcome travels back as plain text.
 */
#include "Orvex/Audio/VST3Host/VST3LoadCheck.h"

#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/System/ITimerProvider.h"
#include "Platform/OS/PluginModule.h"

#include <memory>

namespace Orvex::Audio::VST3Host
{

namespace
{

// The check's idle timer never runs: the check ends before it would.
class CVst3CheckTimers : public System::ITimerProvider
{
public:
    void StartTimer(std::int32_t, Core::ICommand*) override {}
    void StopTimer(Core::ICommand*, bool) override {}
};

} // namespace

bool PassVST3LoadCheck(const char* path, const Steinberg::FUID& classID, bool listing)
{
    // The text form is 32 hexadecimal digits, so 33 characters leave room for the closing zero.
    char text[33] = {};
    classID.toString(text);
    return VSTHost::PassPluginLoadCheck("vst3", path, text, listing);
}

std::string RunVST3LoadCheck(const char* path, const char* classIDText, bool listing)
{
    // The child makes the calls in process: it checks nothing again.
    VSTHost::SetVSTLoadCheckProgram("-");
    if (listing)
    {
        // The body stays empty because walking the iterator to its end is the whole test.
        CVST3PluginAdapter::CVST3ShellIterator items(path);
        for (items.First(); !items.IsDone(); items.Next())
        {
        }
        return "ok";
    }
    // A null text is caught before fromString reads it.
    Steinberg::FUID classID;
    if (classIDText == nullptr || !classID.fromString(classIDText))
        return "names no class";
    // Declared before the adapter, so it is destroyed after it and the pointer handed to Create
    // stays valid throughout.
    CVst3CheckTimers timers;
    std::unique_ptr<CVST3PluginAdapter> adapter(CVST3PluginAdapter::Create(path, classID, &timers));
    if (adapter == nullptr)
    {
        const char* reason = Platform::OS::GetLastErrorText();
        return reason != nullptr ? reason : "could not be loaded";
    }
    const DSP::IIOConfiguration& configuration = adapter->GetProcessor()->GetIOConfiguration();
    VSTHost::RunPluginCheckBlock(*adapter, configuration.GetInputs().GetCount(),
                                 configuration.GetOutputs().GetCount());
    // Both states: the one just written is read back.
    Serialization::CMemDataObject state;
    adapter->SerializeTo(state);
    adapter->DeSerializeFrom(state);
    return "ok";
}

} // namespace Orvex::Audio::VST3Host
