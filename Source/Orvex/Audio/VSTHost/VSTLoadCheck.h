#pragma once

#include <cstdint>
#include <string>

namespace Orvex::Audio::Plugin
{
class IAudioPlugin;
}

namespace Orvex::Audio::VSTHost
{

// Before this process first runs a module's code, a child process (the
// program HalvanePluginCheck beside the running program) makes the same
// calls: a module that crashes, hangs or reports nonsense there is refused
// here, and this process goes on. A module that passed is not checked again
// until its file changes (path, size, modification time) or, for a bundle
// folder, the shared object inside it. Without the checker program nothing
// is checked. Blocks the calling thread for as long
// as the child runs, at most the settings' time limit.

// True when the module may be loaded; false with the reason in
// Platform::OS::GetLastErrorText ("crashed while loading (signal 11)", "did
// not answer within 15 s", "reports 100000 input channels").
// `listing`: the check lists the module's plug-ins instead of creating one.
bool PassVSTLoadCheck(const char* path, std::int32_t shellID, bool listing);

// The same check for any format the checker program knows ("vst2", "vst3"),
// with the item the creation asks for as text (a shell ID, a class ID).
bool PassPluginLoadCheck(const char* format, const char* path, const std::string& item, bool listing);

// The checker program's path: set by tests and programs that keep it
// elsewhere; empty (the default) looks beside the running program.
void SetVSTLoadCheckProgram(const char* path);

// Forgets what was checked, so the next load is checked again.
void ClearVSTLoadCheckResults();

// The checker program's side: makes the calls for one module and returns
// the text to answer ("ok" or the refusal's reason). The listing creates
// nothing: it walks the module's plug-ins.
std::string RunVSTLoadCheck(const char* path, std::int32_t shellID, bool listing);

// The checker's calls on a created plug-in, whatever its format: prepared
// for 48 kHz and 512 samples, one silent block over the given channel
// counts, stopped, its state written.
void RunPluginCheckBlock(Plugin::IAudioPlugin& plugin, std::int32_t inputs, std::int32_t outputs);

} // namespace Orvex::Audio::VSTHost
