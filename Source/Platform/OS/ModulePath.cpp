#include "Platform/OS/ModulePath.h"

#include <climits>
#include <cstdlib>
#include <vector>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

// The first object dl_iterate_phdr reports is the program itself; any
// address inside one of its loaded segments lets dladdr name its base the
// same way it names the base of every other module.
int FindProgramSegment(struct dl_phdr_info* info, std::size_t, void* data)
{
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i)
    {
        const ElfW(Phdr)& header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && header.p_memsz > 0)
        {
            *static_cast<const void**>(data) = reinterpret_cast<const void*>(info->dlpi_addr + header.p_vaddr);
            break;
        }
    }
    return 1;
}

bool ReadExecutablePath(std::string& path)
{
    std::vector<char> buffer(PATH_MAX);
    for (;;)
    {
        const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (length < 0)
            return false;
        if (static_cast<std::size_t>(length) < buffer.size())
        {
            path.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        // readlink truncates silently: try again with room to spare.
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace

const void* GetExecutableModule()
{
    static const void* const module = [] {
        const void* segment = nullptr;
        dl_iterate_phdr(FindProgramSegment, &segment);
        return segment != nullptr ? GetModuleContaining(segment) : nullptr;
    }();
    return module;
}

const void* GetModuleContaining(const void* address)
{
    Dl_info info{};
    if (address == nullptr || dladdr(address, &info) == 0)
        return nullptr;
    return info.dli_fbase;
}

bool GetModulePath(const void* module, std::string& path)
{
    path.clear();
    if (module == nullptr || module == GetExecutableModule())
        return ReadExecutablePath(path);

    // A module is named by its base: an address elsewhere inside a module is
    // not a module.
    Dl_info info{};
    if (dladdr(module, &info) == 0 || info.dli_fbase != module || info.dli_fname == nullptr ||
        info.dli_fname[0] == '\0')
        return false;

    if (info.dli_fname[0] == '/')
    {
        path = info.dli_fname;
        return true;
    }
    // Loaded through a relative path: resolved against the current folder,
    // which is right unless the process changed folder since the load.
    char* const resolved = realpath(info.dli_fname, nullptr);
    if (resolved != nullptr)
    {
        path = resolved;
        std::free(resolved);
    }
    else
    {
        path = info.dli_fname;
    }
    return true;
}

} // namespace Platform::OS
