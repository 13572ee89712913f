#pragma once

// Shared by the skin GUI's own files only.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include <mutex>
#include <string>

namespace Orvex::Audio::Plugin
{

// What work posted to the GUI thread holds instead of the GUI: the destructor
// clears the target under the lock, so work that runs later, or while the
// window is destroyed, finds no GUI.
struct CAudioPluginSkinGUI::SLink
{
    std::recursive_mutex lock;
    CAudioPluginSkinGUI* target = nullptr;
};

// Holds the GUI's model lock for a scope.
class CModelLockGuard
{
public:
    explicit CModelLockGuard(System::CCriticalSection& lock) : m_lock(lock) { m_lock.Lock(); }
    ~CModelLockGuard() { m_lock.Unlock(); }
    CModelLockGuard(const CModelLockGuard&) = delete;
    CModelLockGuard& operator=(const CModelLockGuard&) = delete;

private:
    System::CCriticalSection& m_lock;
};

// A new[] text handed out by a plug-in interface, as a string.
inline std::string AdoptText(char* text)
{
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

} // namespace Orvex::Audio::Plugin
