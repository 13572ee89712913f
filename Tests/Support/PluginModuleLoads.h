// Whether a plug-in module file is still held by the host: the loads made
// through the module operations and not freed yet. A file the process never
// loaded, or one kept mapped after its last free (as sanitizer builds keep
// every plug-in module), counts 0.
#pragma once

#include "Platform/OS/PluginModule.h"

#include <cstdint>
#include <string>

#include <dlfcn.h>

namespace Halvane::Testing
{

inline std::int32_t PluginModuleLoadsLeft(const std::string& file)
{
    void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return 0;
    const std::int32_t loads = Platform::OS::GetModuleLoadCount(handle);
    dlclose(handle);
    return loads;
}

} // namespace Halvane::Testing
