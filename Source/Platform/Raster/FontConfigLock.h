// Shared by the layer's font files only.
#pragma once

#include <mutex>

namespace Platform::Raster
{

// Fontconfig's current configuration (its matching and its application
// fonts) and the FreeType library are shared by every font made here; this
// lock keeps their use to one thread at a time.
std::mutex& FontLock();

} // namespace Platform::Raster
