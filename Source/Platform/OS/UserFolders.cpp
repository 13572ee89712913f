/*
 * Finds each folder by trying an environment variable first and a fallback second. The config and
 * documents folders fall back to a name under the home folder, which itself falls back to the
 * account entry, so an empty home makes them empty too.
 */
#include "Platform/OS/UserFolders.h"

#include <cstdlib>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

std::string WithoutTrailingSlashes(std::string path)
{
    // The size check keeps the root: "///" shrinks to "/", never to an empty string.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The variable's value when it is an absolute path, else "".
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* const value = std::getenv(name);
    if (value == nullptr || value[0] != '/')
        return std::string();
    return WithoutTrailingSlashes(value);
}

std::string HomeOfAccount()
{
    // sysconf gives -1 when there is no fixed limit.
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(size));
    struct passwd entry;
    struct passwd* found = nullptr;
    // A missing account entry returns 0 with found null, so both are checked. pw_dir points into
    // buffer and is copied before that goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr || found->pw_dir[0] != '/')
        return std::string();
    return WithoutTrailingSlashes(found->pw_dir);
}

std::string UnderHome(const char* name)
{
    const std::string home = GetHomeFolder();
    if (home.empty())
        return std::string();
    // Avoids "//.config" when home is the root.
    return home == "/" ? std::string("/") + name : home + "/" + name;
}

} // namespace

std::string GetHomeFolder()
{
    std::string home = AbsoluteFromEnvironment("HOME");
    return home.empty() ? HomeOfAccount() : home;
}

std::string GetUserConfigFolder()
{
    std::string folder = AbsoluteFromEnvironment("XDG_CONFIG_HOME");
    return folder.empty() ? UnderHome(".config") : folder;
}

std::string GetUserDocumentsFolder()
{
    std::string folder = AbsoluteFromEnvironment("XDG_DOCUMENTS_DIR");
    return folder.empty() ? UnderHome("Documents") : folder;
}

std::string GetTempFolder()
{
    std::string folder = AbsoluteFromEnvironment("TMPDIR");
    return folder.empty() ? std::string("/tmp") : folder;
}

} // namespace Platform::OS
