/*
 * Registers window classes and remembers the accepted names, so that destroying the manager
 * unregisters just those.
 */
#include "Orvex/System/GUI/CWin32WindowClassManager.h"

#include "Orvex/Core/TScopedLock.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

using Platform::Windowing::WindowSystem;

CWin32WindowClassManager& CWin32WindowClassManager::GetInstance()
{
    // Concurrent first calls build just one instance, as the language guarantees for local
    // statics.
    static CWin32WindowClassManager instance;
    return instance;
}

CWin32WindowClassManager::~CWin32WindowClassManager()
{
    // The window system is never destroyed, so this is safe at process exit.
    WindowSystem& system = WindowSystem::Instance();
    Core::TScopedLock<System::CCriticalSection> guard(m_lock);
    for (const std::string& name : m_names)
        system.UnregisterWindowClass(name);
    m_names.clear();
}

bool CWin32WindowClassManager::RegisterClass(const Platform::Windowing::WindowClass& windowClass)
{
    // Runs outside the lock: when two threads register one name, the refused one returns here and
    // the name is listed once.
    if (!WindowSystem::Instance().RegisterWindowClass(windowClass))
        return false;
    Core::TScopedLock<System::CCriticalSection> guard(m_lock);
    m_names.push_back(windowClass.name);
    return true;
}

} // namespace Orvex::GUI
