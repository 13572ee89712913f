#include "Filters/Player/IPlayerGUIMaker.h"

#include <atomic>

namespace PluginsFilters
{

namespace
{

// Constant-initialised: a GUI library may register from its own static
// initialisers, in whatever order the module runs them.
std::atomic<IPlayerGUIMaker*> g_maker{nullptr};

} // namespace

IPlayerGUIMaker* GetPlayerGUIMaker()
{
    return g_maker.load();
}

IPlayerGUIMaker* SetPlayerGUIMaker(IPlayerGUIMaker* maker)
{
    return g_maker.exchange(maker);
}

} // namespace PluginsFilters
