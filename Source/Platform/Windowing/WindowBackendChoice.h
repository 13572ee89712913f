#pragma once

#include <memory>

namespace Platform::Windowing
{

class IWindowBackend;

using WindowBackendFactory = std::unique_ptr<IWindowBackend> (*)();

// The one place where the back end is chosen, by the programs and the GUI
// library (never by the libraries below the GUI, which run without one).
// WindowSystem makes its back end with the factory installed when it is first
// used; without a factory it runs without a back end. Any thread; call before
// the window system is first used: later calls change nothing and return
// false, as does a null factory.
bool InstallWindowBackend(WindowBackendFactory factory);

// WindowSystem's call, once, when it is first used: the installed factory's
// back end, or null.
std::unique_ptr<IWindowBackend> ChooseWindowBackend();

// What a layer above the window layer does once a back end is in place (the
// controls register their window classes). Hooks run once each, on the
// thread that first uses the window system after a back end was chosen; a
// hook added later runs at once when a back end is in use. Without a back
// end (the audio side) they never run. Any thread; false for null.
using WindowBackendHook = void (*)();
bool AddWindowBackendHook(WindowBackendHook hook);
// WindowSystem::Instance's call once it exists: runs the hooks not run yet.
void RunWindowBackendHooks();

} // namespace Platform::Windowing
