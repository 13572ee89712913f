// Loads a test plug-in's shared object with dlopen for the tests of the
// format layer, which host the plug-ins through our declarations alone (the
// module operations of the OS layer are not theirs to use). Unloads on
// destruction.
#pragma once

#include "Platform/PluginFormats/TestPlugins/TestPluginLog.h"

#include <dlfcn.h>

#include <string>
#include <vector>

namespace OrvexTest
{

class CTestModule
{
public:
    explicit CTestModule(const char* path) : m_handle(dlopen(path, RTLD_NOW | RTLD_LOCAL))
    {
        if (m_handle == nullptr)
        {
            const char* error = dlerror();
            m_error = error != nullptr ? error : "dlopen failed";
        }
    }
    ~CTestModule()
    {
        if (m_handle != nullptr)
            dlclose(m_handle);
    }
    CTestModule(const CTestModule&) = delete;
    CTestModule& operator=(const CTestModule&) = delete;

    void* GetHandle() const { return m_handle; }
    const std::string& GetError() const { return m_error; }

    template <typename TFunction>
    TFunction Find(const char* name) const
    {
        return m_handle != nullptr ? reinterpret_cast<TFunction>(dlsym(m_handle, name)) : nullptr;
    }

    // The plug-in's call log: (name, argument) in order.
    std::vector<std::pair<std::string, std::intptr_t>> GetLog() const
    {
        std::vector<std::pair<std::string, std::intptr_t>> log;
        const auto count = Find<HalvaneTestPlugins::LogCountProc>("HalvaneTestLogCount");
        const auto entry = Find<HalvaneTestPlugins::LogEntryProc>("HalvaneTestLogEntry");
        if (count == nullptr || entry == nullptr)
            return log;
        for (int i = 0; i < count(); ++i)
        {
            std::intptr_t value = 0;
            const char* name = entry(i, &value);
            log.emplace_back(name != nullptr ? name : "", value);
        }
        return log;
    }

    // The arguments of every logged call of that name, in order.
    std::vector<std::intptr_t> CallsOf(const std::string& name) const
    {
        std::vector<std::intptr_t> values;
        for (const auto& [entryName, value] : GetLog())
            if (entryName == name)
                values.push_back(value);
        return values;
    }

    void ClearLog() const
    {
        if (const auto clear = Find<HalvaneTestPlugins::LogClearProc>("HalvaneTestLogClear"))
            clear();
    }

private:
    void* m_handle;
    std::string m_error;
};

} // namespace OrvexTest
