// What the test plug-ins export besides their entry points, for the tests
// that host them: a log of the calls each plug-in received, in order, with
// one word of argument per call. Entries are names of static storage, so
// logging never allocates (hosts count the allocations of their audio path,
// plug-in included).
#pragma once

#include <cstdint>

namespace HalvaneTestPlugins
{

// Exported as "HalvaneTestLogCount": the number of entries (at most the
// log's capacity; later calls are dropped).
using LogCountProc = int (*)();
// Exported as "HalvaneTestLogEntry": the call name of entry index (null
// outside the entries) and its argument in *value when value is not null.
using LogEntryProc = const char* (*)(int index, std::intptr_t* value);
// Exported as "HalvaneTestLogClear".
using LogClearProc = void (*)();

constexpr int kLogCapacity = 8192;

} // namespace HalvaneTestPlugins
