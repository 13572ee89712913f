#include "Platform/Windowing/WindowBackendChoice.h"

#include "Platform/Windowing/IWindowBackend.h"

#include <atomic>

namespace Platform::Windowing
{

namespace
{
std::atomic<WindowBackendFactory> g_factory{nullptr};
std::atomic<bool> g_chosen{false};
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

} // namespace Platform::Windowing
