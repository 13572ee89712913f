#pragma once

#include "Orvex/System/CCriticalSection.h"

#include <string>
#include <vector>

namespace Platform::Windowing
{
struct WindowClass;
}

namespace Orvex::GUI
{

// Registers window classes with the windowing layer and unregisters the ones
// it registered when it is destroyed; the process-wide instance does so at
// process exit. Every operation may be called from any thread.
class CWin32WindowClassManager
{
public:
    // The process-wide instance, made on first use.
    static CWin32WindowClassManager& GetInstance();

    CWin32WindowClassManager() = default;
    // Unregisters every class registered through this manager; a class whose
    // windows still exist stays registered.
    ~CWin32WindowClassManager();

    CWin32WindowClassManager(const CWin32WindowClassManager&) = delete;
    CWin32WindowClassManager& operator=(const CWin32WindowClassManager&) = delete;

    // True when the windowing layer accepted the class; false, recording
    // nothing, when it refused it (a name already registered among others).
    bool RegisterClass(const Platform::Windowing::WindowClass& windowClass);

private:
    System::CCriticalSection m_lock;
    std::vector<std::string> m_names;
};

} // namespace Orvex::GUI
