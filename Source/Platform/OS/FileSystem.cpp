/*
 * Thin wrappers over POSIX calls and std::filesystem that turn failures into a false result.
 * Questions about what a path leads to go through Stat, which follows links; steps that replace or
 * delete an entry look at it with LStat first, so a link is treated as itself. Temporary names are
 * built as a pattern that the system fills in while creating the object.
 */
#include "Platform/OS/FileSystem.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

bool Stat(const char* path, struct stat& status)
{
    return path != nullptr && path[0] != '\0' && ::stat(path, &status) == 0;
}

bool LStat(const char* path, struct stat& status)
{
    return path != nullptr && path[0] != '\0' && ::lstat(path, &status) == 0;
}

bool ReadLinkText(const char* path, std::string& target)
{
    std::vector<char> buffer(256);
    for (;;)
    {
        const ssize_t length = ::readlink(path, buffer.data(), buffer.size());
        if (length < 0)
            return false;
        // A length equal to the buffer size may mean a cut text: 256 bytes in a buffer of 256
        // leads to a second try with 512. The result has no terminator, hence the explicit length.
        if (static_cast<std::size_t>(length) < buffer.size())
        {
            target.assign(buffer.data(), static_cast<std::size_t>(length));
            return true;
        }
        // readlink truncates silently: try again with more room.
        buffer.resize(buffer.size() * 2);
    }
}

// An existing destination that is a link must be replaced, not written
// through: the copy would otherwise land wherever the link points.
bool RemoveLinkAt(const char* path)
{
    struct stat status;
    // Nothing there, or something other than a link, counts as success: there is no link to
    // remove.
    if (!LStat(path, status) || !S_ISLNK(status.st_mode))
        return true;
    return ::unlink(path) == 0;
}

} // namespace

bool PathExists(const char* path)
{
    struct stat status;
    return Stat(path, status);
}

bool IsDirectory(const char* path)
{
    struct stat status;
    return Stat(path, status) && S_ISDIR(status.st_mode);
}

bool IsSymbolicLink(const char* path)
{
    struct stat status;
    return LStat(path, status) && S_ISLNK(status.st_mode);
}

bool CopyFileContents(const char* source, const char* destination)
{
    struct stat status;
    // Checked before the destination is touched, so a bad source does not cost the caller an
    // existing link. Stat follows links, so a link to a regular file is copied as that file's
    // contents.
    if (!Stat(source, status) || !S_ISREG(status.st_mode))
        return false;
    if (destination == nullptr || destination[0] == '\0' || !RemoveLinkAt(destination))
        return false;
    std::error_code error;
    const bool copied =
        std::filesystem::copy_file(source, destination, std::filesystem::copy_options::overwrite_existing, error);
    return copied && !error;
}

bool CopySymbolicLink(const char* source, const char* destination)
{
    struct stat status;
    if (!LStat(source, status) || !S_ISLNK(status.st_mode))
        return false;
    std::string target;
    // The target text is read before the destination is unlinked, so even a link copied onto
    // itself can be recreated.
    if (!ReadLinkText(source, target))
        return false;
    struct stat existing;
    // LStat also fails for a null or empty destination, which the else branch separates from a
    // name that is merely free.
    if (LStat(destination, existing))
    {
        if (S_ISDIR(existing.st_mode) || ::unlink(destination) != 0)
            return false;
    }
    else if (destination == nullptr || destination[0] == '\0')
    {
        return false;
    }
    return ::symlink(target.c_str(), destination) == 0;
}

bool RemoveFile(const char* path)
{
    struct stat status;
    // Links pass this test even when they point to a folder, and unlink then removes just the
    // link.
    if (!LStat(path, status) || S_ISDIR(status.st_mode))
        return false;
    return ::unlink(path) == 0;
}

bool MakeDirectory(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    // The umask narrows these permissions.
    if (::mkdir(path, 0777) == 0)
        return true;
    // EEXIST may also mean a file or a dangling link, so the entry must prove to be a folder.
    return errno == EEXIST && IsDirectory(path);
}

bool RemoveDirectory(const char* path)
{
    return path != nullptr && path[0] != '\0' && ::rmdir(path) == 0;
}

bool ResolvePath(const char* path, std::string& resolved)
{
    resolved.clear();
    if (path == nullptr || path[0] == '\0')
        return false;
    std::error_code error;
    // Made absolute first, since weakly_canonical can leave a relative path relative when its
    // first component does not exist.
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    if (error)
        return false;
    const std::filesystem::path result = std::filesystem::weakly_canonical(absolute, error);
    if (error)
        return false;
    resolved = result.string();
    // weakly_canonical keeps a trailing separator of the missing part.
    while (resolved.size() > 1 && resolved.back() == '/')
        resolved.pop_back();
    // The loop above stops at one character, so "/" survives while "/data/new/" becomes
    // "/data/new".
    return !resolved.empty();
}

namespace
{

// folder/prefix + "XXXXXX" + suffix as a writable, terminated buffer for the
// mkstemps family; false for a missing folder or a '/' in prefix or suffix.
bool MakeUniquePattern(const char* folder, const char* prefix, const char* suffix, std::vector<char>& buffer)
{
    if (folder == nullptr || folder[0] == '\0')
        return false;
    // Both texts must be non-null here; the callers replace null with "". A '/' would move the new
    // entry out of the given folder.
    if (std::strchr(prefix, '/') != nullptr || std::strchr(suffix, '/') != nullptr)
        return false;
    std::string pattern(folder);
    // "/tmp", "log" and ".txt" give "/tmp/logXXXXXX.txt"; a folder already ending in '/' gets no
    // second one.
    if (pattern.back() != '/')
        pattern += '/';
    pattern += prefix;
    pattern += "XXXXXX";
    pattern += suffix;
    buffer.assign(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    return true;
}

} // namespace

bool CreateUniqueFile(const char* folder, const char* prefix, const char* suffix, std::string& path)
{
    path.clear();
    if (prefix == nullptr)
        prefix = "";
    if (suffix == nullptr)
        suffix = "";
    std::vector<char> buffer;
    if (!MakeUniquePattern(folder, prefix, suffix, buffer))
        return false;
    // The suffix length tells mkstemps where the six X's end, 4 for ".txt". It writes the chosen
    // name into the buffer and creates the file in the same step, so no other process can take the
    // name in between.
    const int descriptor = ::mkstemps(buffer.data(), static_cast<int>(std::strlen(suffix)));
    if (descriptor < 0)
        return false;
    ::close(descriptor);
    path.assign(buffer.data());
    return true;
}

bool CreateUniqueFolder(const char* folder, const char* prefix, std::string& path)
{
    path.clear();
    std::vector<char> buffer;
    // mkdtemp needs the X's at the very end, hence the empty suffix.
    if (!MakeUniquePattern(folder, prefix != nullptr ? prefix : "", "", buffer) || ::mkdtemp(buffer.data()) == nullptr)
        return false;
    path.assign(buffer.data());
    return true;
}

} // namespace Platform::OS
