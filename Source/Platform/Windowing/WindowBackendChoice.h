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

} // namespace Platform::Windowing
