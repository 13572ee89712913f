/*
 * Keeps a process-wide factory and a list of waiting hooks. Choosing reads the factory and closes
 * installation for good, even if none was installed. Hooks wait in the list until a run finds a
 * factory, then later ones run directly in their caller.
 */
#include "Platform/Windowing/WindowBackendChoice.h"

#include "Platform/Windowing/IWindowBackend.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace Platform::Windowing
{

namespace
{
std::atomic<WindowBackendFactory> g_factory{nullptr};
std::atomic<bool> g_chosen{false};
// Set once the chosen back end exists, so later hooks run at once.
std::atomic<bool> g_hooksLive{false};

std::mutex& HookMutex()
{
    // Built on first call, so static initialisers in other files can already add hooks.
    static std::mutex mutex;
    return mutex;
}
std::vector<WindowBackendHook>& PendingHooks()
{
    static std::vector<WindowBackendHook> hooks;
    return hooks;
}
} // namespace

bool InstallWindowBackend(WindowBackendFactory factory)
{
    if (factory == nullptr || g_chosen.load())
        return false;
    g_factory.store(factory);
    return true;
}

std::unique_ptr<IWindowBackend> ChooseWindowBackend()
{
    g_chosen.store(true);
    const WindowBackendFactory factory = g_factory.load();
    return factory != nullptr ? factory() : nullptr;
}

bool AddWindowBackendHook(WindowBackendHook hook)
{
    if (hook == nullptr)
        return false;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        // Tested under the lock that RunWindowBackendHooks holds while it sets the flag and takes
        // the list, so no hook is stranded between the two.
        if (!g_hooksLive.load())
        {
            PendingHooks().push_back(hook);
            return true;
        }
    }
    hook();
    return true;
}

void RunWindowBackendHooks()
{
    std::vector<WindowBackendHook> hooks;
    {
        std::lock_guard<std::mutex> lock(HookMutex());
        // Without a factory the hooks stay queued and the flag stays false, so a later call can
        // still run them.
        if (g_hooksLive.load() || g_factory.load() == nullptr)
            return;
        g_hooksLive.store(true);
        hooks.swap(PendingHooks());
    }
    // Outside the lock: a hook uses the window system, which may add hooks.
    for (const WindowBackendHook hook : hooks)
        hook();
}

} // namespace Platform::Windowing
