/*
 * Decides in the host whether a plug-in module may be loaded, and makes the deciding calls in the
 * checker process. On the host's side the module's file stamp is compared with the remembered one;
 * a new or changed file starts a child, whose outcome becomes a refusal text kept in a map under a
 * mutex. On the checker's side RunVSTLoadCheck turns further checks off before it touches the
 * module, then lists it or creates one plug-in and sends a block through it.
 */
#include "Orvex/Audio/VSTHost/VSTLoadCheck.h"

#include "Orvex/Audio/DSP/CAudioStream.h"
#include "Orvex/Audio/DSP/FilterProcessData.h"
#include "Orvex/Audio/DSP/ProcessingSetup.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Platform/OS/AnswerChild.h"
#include "Platform/OS/ModulePath.h"
#include "Platform/OS/PluginModule.h"

#include <map>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Orvex::Audio::VSTHost
{

namespace
{

// What a check's answer holds for: the path's own entry (a bundle folder's
// stays as it is when the shared object inside is replaced) and the module
// file a load of it would bring in.
struct VstCheckedFile
{
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::string moduleFile;
    std::int64_t moduleSize = -1;
    std::int64_t moduleModified = -1;

    bool operator==(const VstCheckedFile& other) const
    {
        return size == other.size && modified == other.modified && moduleFile == other.moduleFile &&
               moduleSize == other.moduleSize && moduleModified == other.moduleModified;
    }
};

// False when the path cannot be read; a module file that cannot is kept as
// size -1.
bool StampVstCheckedFile(const char* path, VstCheckedFile& stamp)
{
    struct stat info{};
    if (::stat(path, &info) != 0)
        return false;
    stamp.size = info.st_size;
    // Whole nanoseconds, so that two changes within the same second can still give different
    // stamps.
    stamp.modified = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    stamp.moduleFile = Platform::OS::PluginModuleFile(path);
    struct stat module{};
    if (::stat(stamp.moduleFile.c_str(), &module) == 0)
    {
        stamp.moduleSize = module.st_size;
        stamp.moduleModified = static_cast<std::int64_t>(module.st_mtim.tv_sec) * 1000000000 + module.st_mtim.tv_nsec;
    }
    return true;
}

struct VstCheckResult
{
    // The file as it was before the check ran; the answer holds while a fresh stamp equals this
    // one.
    VstCheckedFile stamp;
    // Empty when the module passed.
    std::string refusal;
};

struct VstLoadCheckState
{
    // Guards the two members below. It is not held while a child runs, so a slow module does not
    // block checks of others.
    std::mutex lock;
    std::string program;
    std::map<std::string, VstCheckResult> results;
};

VstLoadCheckState& GetVstLoadCheckState()
{
    static VstLoadCheckState state;
    return state;
}

// A configured path wins. Otherwise the name is put beside the executable: "/opt/host/app" gives
// "/opt/host/HalvanePluginCheck". An empty result, when the executable's path is unknown or has no
// slash, means that nothing is checked.
std::string FindVstCheckProgram(const std::string& configured)
{
    if (!configured.empty())
        return configured;
    std::string executable;
    if (!Platform::OS::GetModulePath(Platform::OS::GetExecutableModule(), executable))
        return {};
    const std::size_t slash = executable.find_last_of('/');
    return slash == std::string::npos ? std::string() : executable.substr(0, slash + 1) + "HalvanePluginCheck";
}

// A simple container of owned streams for the check's one block.
class CVstCheckStreams : public DSP::StreamVector
{
public:
    CVstCheckStreams(std::int32_t count, std::int32_t length)
    {
        for (std::int32_t i = 0; i < count; ++i)
        {
            // When the outer vector grows it moves the inner ones, whose heap storage stays where
            // it is, so the pointers already given to earlier streams remain valid.
            buffers.emplace_back(static_cast<std::size_t>(length), 0.0F);
            streams.push_back(std::make_unique<DSP::CAudioStream>(buffers.back().data(), length));
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(streams.size()); }
    DSP::IAudioStream* GetAt(std::int32_t index) override
    {
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }
    const DSP::IAudioStream* GetAt(std::int32_t index) const override
    {
        return index >= 0 && index < GetCount() ? streams[static_cast<std::size_t>(index)].get() : nullptr;
    }

private:
    std::vector<std::vector<float>> buffers;
    std::vector<std::unique_ptr<DSP::CAudioStream>> streams;
};

} // namespace

void SetVSTLoadCheckProgram(const char* path)
{
    VstLoadCheckState& state = GetVstLoadCheckState();
    std::lock_guard<std::mutex> guard(state.lock);
    // Null and "" both bring back the search beside the executable; "-" switches checking off.
    state.program = path != nullptr ? path : "";
}

void ClearVSTLoadCheckResults()
{
    VstLoadCheckState& state = GetVstLoadCheckState();
    std::lock_guard<std::mutex> guard(state.lock);
    state.results.clear();
}

bool PassVSTLoadCheck(const char* path, std::int32_t shellID, bool listing)
{
    return PassPluginLoadCheck("vst2", path, std::to_string(shellID), listing);
}

// Answers from the remembered result when the stamp still matches, else runs the child and
// remembers what came of it. Whatever prevents a check (no path, no checker, an unreadable file, a
// child that does not start) counts as a pass and is not remembered.
bool PassPluginLoadCheck(const char* format, const char* path, const std::string& item, bool listing)
{
    if (path == nullptr)
        return true;
    VstLoadCheckState& state = GetVstLoadCheckState();
    std::string program;
    {
        std::lock_guard<std::mutex> guard(state.lock);
        program = FindVstCheckProgram(state.program);
    }
    // The checker itself and a host without one make no check.
    if (program.empty() || program == "-" || ::access(program.c_str(), X_OK) != 0)
        return true;
    // Stamped before the child starts: if the file is replaced during the check, the next call
    // sees a different stamp and checks again.
    VstCheckedFile stamp;
    if (!StampVstCheckedFile(path, stamp))
        return true; // the load itself reports the missing file
    // A listing covers the whole module, so its key leaves the item out. Creating shell ID 42 from
    // /a.so has the key "vst2", "/a.so" and "42" joined by newlines, so each item created has its
    // own answer.
    const std::string key = std::string(format) + "\n" + path + (listing ? "\n" : "\n" + item);
    {
        std::lock_guard<std::mutex> guard(state.lock);
        const auto found = state.results.find(key);
        if (found != state.results.end() && found->second.stamp == stamp)
        {
            if (found->second.refusal.empty())
                return true;
            // The text is set again on a remembered refusal, so the caller finds the reason
            // without a new child run.
            Platform::OS::SetLastErrorText(found->second.refusal.c_str());
            return false;
        }
    }
    const std::int32_t timeout = GetVSTHostSettings().loadCheckTimeoutMilliseconds;
    const Platform::OS::ChildAnswer child = Platform::OS::RunAnswerChild(
        {program, "--answer-fd", "{fd}", format, listing ? "list" : "create", path, item}, timeout);
    if (!child.started)
        return true;
    std::string refusal;
    // The time limit is tested first, so a child that ran out of time is reported that way
    // whatever signal or answer came with it. A limit of 1500 ms reads "1.5 s".
    if (child.timedOut)
    {
        char text[64];
        std::snprintf(text, sizeof(text), "did not answer within %g s", timeout / 1000.0);
        refusal = text;
    }
    else if (child.signal != 0)
    {
        refusal = "crashed while loading (signal " + std::to_string(child.signal) + ")";
    }
    else if (child.answer != "ok")
    {
        refusal = child.answer.empty() ? "ended without an answer (exit " + std::to_string(child.exitCode) + ")"
                                       : child.answer;
    }
    {
        std::lock_guard<std::mutex> guard(state.lock);
        // Refusals are kept as well as passes, so a module that hung does not cost the full time
        // limit again. Two threads may check the same key at once; the later result replaces the
        // earlier.
        state.results[key] = VstCheckResult{stamp, refusal};
    }
    if (refusal.empty())
        return true;
    Platform::OS::SetLastErrorText(refusal.c_str());
    return false;
}

std::string RunVSTLoadCheck(const char* path, std::int32_t shellID, bool listing)
{
    // The child makes the calls in process: it checks nothing again.
    SetVSTLoadCheckProgram("-");
    if (listing)
    {
        // The walk is itself the check: the loop body is empty because reaching each item is what
        // runs the module's code.
        CVSTPluginAdapter::CVSTShellIterator items(path);
        for (items.First(); !items.IsDone(); items.Next())
        {
        }
        return "ok";
    }
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path, shellID));
    if (adapter == nullptr)
    {
        const char* reason = Platform::OS::GetLastErrorText();
        return reason != nullptr ? reason : "could not be loaded";
    }
    // The block uses the channel counts the effect itself reports, so its processing meets as many
    // streams as it asked for.
    RunPluginCheckBlock(*adapter, adapter->GetEffect()->numInputs, adapter->GetEffect()->numOutputs);
    return "ok";
}

void RunPluginCheckBlock(Plugin::IAudioPlugin& plugin, std::int32_t inputCount, std::int32_t outputCount)
{
    Plugin::IAudioProcessor* processor = plugin.GetProcessor();
    DSP::ProcessingSetup setup;
    setup.maxBlockSize = 512;
    processor->Prepare(48000.0, setup);
    // Each buffer holds 512 zeros, the same length as the prepared maximum and the block's sample
    // count; the three must stay equal, or the plug-in would be given more samples than it was
    // prepared for or than the buffers hold.
    CVstCheckStreams inputs(inputCount, 512);
    CVstCheckStreams outputs(outputCount, 512);
    DSP::FilterProcessData data;
    data.inputs = &inputs;
    data.outputs = &outputs;
    data.samplesCount = 512;
    processor->Process(data);
    processor->Stop();
    // The written state is dropped at the end; what matters is that the plug-in survives being
    // asked for it.
    Serialization::CMemDataObject state;
    plugin.SerializeTo(state);
}

} // namespace Orvex::Audio::VSTHost
