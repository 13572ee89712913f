/*
 * Reads a path's identity and kind with one stat call, filling the result only on success.
 */
#include "Platform/OS/FileIdentity.h"

#include <sys/stat.h>

namespace Platform::OS
{

bool GetFileIdentity(const char* path, FileIdentity& identity)
{
    struct stat info = {};
    if (path == nullptr || ::stat(path, &info) != 0)
        return false;
    // Inode numbers repeat across file systems, so the device belongs to the identity.
    identity.device = static_cast<std::uint64_t>(info.st_dev);
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.isFolder = S_ISDIR(info.st_mode);
    identity.isRegularFile = S_ISREG(info.st_mode);
    return true;
}

} // namespace Platform::OS
