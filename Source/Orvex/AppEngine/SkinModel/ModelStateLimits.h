#pragma once

#include <cstdint>

namespace Orvex::AppEngine::ModelStateLimits
{

// The bounds that keep a saved model state (a preset, a plug-in state chunk,
// an undo snapshot: outside input) from exhausting the stack or the heap of
// the thread that restores it.

// Snapshots nested in one another (groups and metadata) that reading follows;
// a deeper one fails to read.
constexpr int kMaxNestedStates = 32;
// The largest saved item count restored into a collection; a larger or
// negative one is not applied.
constexpr std::int32_t kMaxCollectionItems = 65536;

} // namespace Orvex::AppEngine::ModelStateLimits
