// The plug-in side of TestPluginLog.h; included by one source per plug-in.
#pragma once

#include "TestPluginLog.h"

#include <mutex>

namespace HalvaneTestPlugins
{

struct LogEntry
{
    const char* name;
    std::intptr_t value;
};

// One lock for entries and count: a reader on another thread never sees a
// counted entry before it is written.
inline std::mutex g_logLock;
inline LogEntry g_log[kLogCapacity];
inline int g_logCount = 0;

// name must have static storage duration (a literal).
inline void LogCall(const char* name, std::intptr_t value = 0)
{
    const std::lock_guard<std::mutex> lock(g_logLock);
    if (g_logCount < kLogCapacity)
        g_log[g_logCount++] = LogEntry{name, value};
}

} // namespace HalvaneTestPlugins

extern "C" __attribute__((visibility("default"))) int HalvaneTestLogCount()
{
    const std::lock_guard<std::mutex> lock(HalvaneTestPlugins::g_logLock);
    return HalvaneTestPlugins::g_logCount;
}

extern "C" __attribute__((visibility("default"))) const char* HalvaneTestLogEntry(int index, std::intptr_t* value)
{
    const std::lock_guard<std::mutex> lock(HalvaneTestPlugins::g_logLock);
    if (index < 0 || index >= HalvaneTestPlugins::g_logCount)
        return nullptr;
    if (value != nullptr)
        *value = HalvaneTestPlugins::g_log[index].value;
    return HalvaneTestPlugins::g_log[index].name;
}

extern "C" __attribute__((visibility("default"))) void HalvaneTestLogClear()
{
    const std::lock_guard<std::mutex> lock(HalvaneTestPlugins::g_logLock);
    HalvaneTestPlugins::g_logCount = 0;
}
