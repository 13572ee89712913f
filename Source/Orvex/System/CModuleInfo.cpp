/*
 * Resolves a handle or an address to a loaded module and stores its handle and path. Each
 * constructor starts from a null handle and ends in one of two loaders, unless the address belongs
 * to no module.
 */
#include "Orvex/System/CModuleInfo.h"

#include "Platform/OS/ModulePath.h"

#include <cstring>

namespace Orvex
{
namespace System
{

namespace
{

// Its address stands for "this code": it lies in whichever module the
// framework is linked into.
void ThisModuleMarker() {}

} // namespace

CModuleInfo::CModuleInfo() : m_handle(nullptr)
{
    LoadProgram();
}

CModuleInfo::CModuleInfo(ModuleHandle handle) : m_handle(nullptr)
{
    if (handle == nullptr)
        LoadProgram();
    else
        LoadModule(handle);
}

CModuleInfo::CModuleInfo(const void* address) : m_handle(nullptr)
{
    if (address == nullptr)
        address = reinterpret_cast<const void*>(&ThisModuleMarker);
    // The handle must be the image's base, so an address inside the image is first mapped to its
    // module.
    const void* const module = Platform::OS::GetModuleContaining(address);
    if (module != nullptr)
        LoadModule(module);
}

void CModuleInfo::LoadProgram()
{
    m_handle = static_cast<ModuleHandle>(Platform::OS::GetExecutableModule());
    Platform::OS::GetModulePath(nullptr, m_path);
}

void CModuleInfo::LoadModule(const void* module)
{
    m_handle = static_cast<ModuleHandle>(module);
    Platform::OS::GetModulePath(module, m_path);
}

const char* CModuleInfo::GetFileName() const
{
    const char* const path = m_path.c_str();
    // For "/opt/app/libx.so" the last slash is at index 8, so the result points at "libx.so"
    // inside m_path and lives only as long as it.
    const char* const slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

} // namespace System
} // namespace Orvex
