// The plug-in side of TestPluginLog.h; included by one source per plug-in.
#pragma once

#include "TestPluginLog.h"

#include <atomic>

namespace HalvaneTestPlugins
{

struct LogEntry
{
    const char* name;
    std::intptr_t value;
};

inline LogEntry g_log[kLogCapacity];
inline std::atomic<int> g_logCount{0};

// name must have static storage duration (a literal).
inline void LogCall(const char* name, std::intptr_t value = 0)
{
    const int index = g_logCount.fetch_add(1, std::memory_order_acq_rel);
    if (index < kLogCapacity)
        g_log[index] = LogEntry{name, value};
    else
        g_logCount.store(kLogCapacity, std::memory_order_release);
}

} // namespace HalvaneTestPlugins

extern "C" __attribute__((visibility("default"))) int HalvaneTestLogCount()
{
    const int count = HalvaneTestPlugins::g_logCount.load(std::memory_order_acquire);
    return count < HalvaneTestPlugins::kLogCapacity ? count : HalvaneTestPlugins::kLogCapacity;
}

extern "C" __attribute__((visibility("default"))) const char* HalvaneTestLogEntry(int index, std::intptr_t* value)
{
    if (index < 0 || index >= HalvaneTestLogCount())
        return nullptr;
    if (value != nullptr)
        *value = HalvaneTestPlugins::g_log[index].value;
    return HalvaneTestPlugins::g_log[index].name;
}

extern "C" __attribute__((visibility("default"))) void HalvaneTestLogClear()
{
    HalvaneTestPlugins::g_logCount.store(0, std::memory_order_release);
}
