#pragma once

#include <cstdint>
#include <string>

// Plug-in modules loaded in place (a plug-in finds its data beside its own
// file, so no private copy is made), each with its symbols kept to itself.
// A module is an opaque handle; one load of a file already in the process
// gives the same handle again. Every operation may be called from any
// thread; loading and freeing run the module's initialisers and finalisers
// on the calling thread and may block on the system loader's own lock.
namespace Platform::OS
{

// Loads the module at the path (UTF-8) with every symbol resolved now. A
// bundle folder "X.vst3" loads "X.vst3/Contents/x86_64-linux/X.so"; a file
// named so loads itself. With `newlyLoaded`, it is set to true when this is
// the module's first load made here and not freed yet (the one that starts
// it), false otherwise. Null on failure, with the reason in GetLastErrorText.
void* LoadPluginModule(const char* path, bool* newlyLoaded = nullptr);

// The file LoadPluginModule would load for the path: the shared object of
// a bundle folder, the path itself otherwise.
std::string PluginModuleFile(const char* path);

// Gives back one load; the module leaves the process with its last one.
// False for a null or unknown module, or when the loader refuses.
bool FreePluginModule(void* module);

// The address of an exported symbol; null when the module or the symbol is
// missing.
void* FindPluginSymbol(void* module, const char* name);

// The loads of the module made here and not freed yet; 0 for null or for a
// module not loaded through LoadPluginModule.
std::int32_t GetModuleLoadCount(void* module);

// True by default in builds with the sanitizers: there a freed module gives
// back its loads but stays mapped, its finalisers deferred to the process's
// end, and so does every object in the process when a module is loaded or
// freed (what a plug-in loads itself), so that what a module leaked is
// reported under its own name whenever it was let go. Code that asks
// whether a module is gone reads GetModuleLoadCount, which holds either way.
bool PluginModulesStayMapped();

// Turns the above on or off for modules loaded from now on: a program that
// tests its own modules' unloading (their finalisers, their threads, a new
// image on the next load) turns it off before loading them.
void SetPluginModulesStayMapped(bool keep);

// Keeps the loaded module that holds the address mapped until the process
// ends, whatever frees it later: for a module that started process-lifetime
// state of its own (a window system with its threads, stock objects). False
// when the address lies in no loaded module. Any thread.
bool KeepModuleLoaded(const void* address);

// The calling thread's last failure of the operations above, on one line;
// null after a success. The text lives until this thread's next call of
// them.
const char* GetLastErrorText();

// Sets the calling thread's last failure for a caller that refuses a module
// before loading it (a load check); null clears it.
void SetLastErrorText(const char* text);

} // namespace Platform::OS
