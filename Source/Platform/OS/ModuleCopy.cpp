#include "Platform/OS/ModuleCopy.h"

#include "Platform/OS/FileSystem.h"

#include <dlfcn.h>

namespace Platform::OS
{

ModuleCopy::LoadResult ModuleCopy::Load(const char* source, const char* copyPath)
{
    Unload();
    m_error.clear();
    if (copyPath == nullptr || copyPath[0] == '\0')
        return LoadResult::CopyFailed;
    m_copyPath = copyPath;
    if (source == nullptr || !CopyFileContents(source, copyPath))
        return LoadResult::CopyFailed;
    // dlerror's state is per thread: clear what an earlier call left.
    dlerror();
    m_handle = dlopen(copyPath, RTLD_NOW | RTLD_LOCAL);
    if (m_handle == nullptr)
    {
        m_error = CleanErrorText(dlerror());
        return LoadResult::LoadFailed;
    }
    return LoadResult::Loaded;
}

void* ModuleCopy::FindSymbol(const char* name) const
{
    if (m_handle == nullptr || name == nullptr)
        return nullptr;
    return dlsym(m_handle, name);
}

void ModuleCopy::Unload()
{
    if (m_handle != nullptr)
    {
        dlclose(m_handle);
        m_handle = nullptr;
    }
    if (!m_copyPath.empty())
    {
        RemoveFile(m_copyPath.c_str());
        m_copyPath.clear();
    }
}

std::string ModuleCopy::CleanErrorText(const char* text)
{
    std::string cleaned;
    if (text == nullptr)
        return cleaned;
    for (const char* c = text; *c != '\0'; ++c)
    {
        if (c[0] == '%' && c[1] == '1')
        {
            cleaned += "module";
            ++c;
        }
        else if (*c != '\n' && *c != '\r')
            cleaned += *c;
    }
    return cleaned;
}

} // namespace Platform::OS
