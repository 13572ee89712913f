/*
 * Decides from the name of the current window back end whether the program may start. The headless
 * back end passes only when the environment variable is exactly "headless".
 */
#include "Filters/App/HalvaneDisplayCheck.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace PluginsFilters
{

bool CheckProgramDisplay()
{
    const char* requested = std::getenv("HALVANE_WINDOW_BACKEND");
    const bool headlessAsked = requested != nullptr && std::strcmp(requested, "headless") == 0;
    const Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
    // strcmp needs a non-null name; a missing back end matches neither case and is refused.
    const char* name = backend != nullptr ? backend->Name() : "";
    if (std::strcmp(name, "x11") == 0 || (headlessAsked && std::strcmp(name, "headless") == 0))
        return true;
    std::fprintf(stderr, "%s\n", kNoDisplayMessage);
    return false;
}

} // namespace PluginsFilters
