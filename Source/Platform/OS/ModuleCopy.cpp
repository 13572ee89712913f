#include "Platform/OS/ModuleCopy.h"

#include "Platform/OS/FileSystem.h"

#include <cerrno>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

// The copy's own name inside the private folder.
constexpr const char* kCopyName = "/module";

bool WriteAll(int descriptor, const char* bytes, std::size_t count)
{
    while (count > 0)
    {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Copies the bytes of the regular file `source` into the open `destination`.
bool CopyInto(const char* source, int destination)
{
    const int input = ::open(source, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (input < 0)
        return false;
    struct stat status;
    bool ok = ::fstat(input, &status) == 0 && S_ISREG(status.st_mode);
    std::vector<char> buffer(ok ? 64 * 1024 : 0);
    while (ok)
    {
        const ssize_t got = ::read(input, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
        {
            ok = got == 0;
            break;
        }
        ok = WriteAll(destination, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(input);
    return ok;
}

// Makes `path` a new folder that only this user may enter. A file or link
// reserved at the name is removed first (a link, never its target); mkdir
// then fails rather than use anything planted at the name in between.
bool MakePrivateFolder(const char* path)
{
    struct stat status;
    if (::lstat(path, &status) == 0 && !S_ISDIR(status.st_mode) && ::unlink(path) != 0)
        return false;
    // The umask can only take rights away from 0700.
    return ::mkdir(path, S_IRWXU) == 0;
}

} // namespace

ModuleCopy::LoadResult ModuleCopy::Load(const char* source, const char* copyPath)
{
    Unload();
    m_error.clear();
    if (copyPath == nullptr || copyPath[0] == '\0')
        return LoadResult::CopyFailed;
    if (!MakePrivateFolder(copyPath))
        return LoadResult::CopyFailed;
    m_copyPath = copyPath;
    const std::string copy = m_copyPath + kCopyName;
    // Written through the descriptor of a file made here: in a folder no one
    // else may enter, the name then loaded is that file.
    const int descriptor =
        ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, S_IRUSR | S_IWUSR);
    if (descriptor < 0)
        return LoadResult::CopyFailed;
    const bool copied = source != nullptr && CopyInto(source, descriptor);
    if (::close(descriptor) != 0 || !copied)
        return LoadResult::CopyFailed;
    // dlerror's state is per thread: clear what an earlier call left.
    dlerror();
    m_handle = dlopen(copy.c_str(), RTLD_NOW | RTLD_LOCAL);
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
        RemoveFile((m_copyPath + kCopyName).c_str());
        RemoveDirectory(m_copyPath.c_str());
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
