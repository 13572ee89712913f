/*
 * Wraps a POSIX folder stream so that a caller can open a folder, read entry after entry, and
 * learn each one's kind without following links. Both ways of opening first drop the previous
 * stream, so after a failure the reader is closed, not still on the old folder. Reading leaves the
 * stream open at the end; Close or the destructor releases it.
 */
#include "Platform/OS/DirectoryReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Platform::OS
{

namespace
{

EntryKind KindOfMode(mode_t mode)
{
    // The link test only matches when the mode was read without following links, as KindOf does.
    if (S_ISLNK(mode))
        return EntryKind::SymbolicLink;
    if (S_ISDIR(mode))
        return EntryKind::Folder;
    if (S_ISREG(mode))
        return EntryKind::File;
    return EntryKind::Other;
}

EntryKind KindOf(DIR* stream, const struct dirent& entry)
{
    switch (entry.d_type)
    {
    case DT_LNK: return EntryKind::SymbolicLink;
    case DT_DIR: return EntryKind::Folder;
    case DT_REG: return EntryKind::File;
    case DT_UNKNOWN: break;
    default: return EntryKind::Other;
    }
    // Some file systems do not fill in the type: ask for the entry itself,
    // without following a link.
    struct stat status;
    // Looked up relative to the open folder, so the answer does not depend on the folder's path
    // still being valid. An entry removed meanwhile becomes Other.
    if (::fstatat(::dirfd(stream), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Other;
    return KindOfMode(status.st_mode);
}

} // namespace

DirectoryReader::~DirectoryReader()
{
    Close();
}

bool DirectoryReader::Open(const char* path)
{
    Close();
    if (path == nullptr || path[0] == '\0')
        return false;
    m_stream = ::opendir(path);
    return m_stream != nullptr;
}

bool DirectoryReader::Read(DirectoryEntry& entry)
{
    if (m_stream == nullptr)
        return false;
    DIR* const stream = static_cast<DIR*>(m_stream);
    const struct dirent* const found = ::readdir(stream);
    if (found == nullptr)
        return false;
    // Copied at once, because the next readdir may overwrite the record.
    entry.name = found->d_name;
    entry.kind = KindOf(stream, *found);
    return true;
}

bool DirectoryReader::OpenNoFollow(const char* path)
{
    Close();
    if (path == nullptr || path[0] == '\0')
        return false;
    const int descriptor = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // On success the stream owns the descriptor and closedir closes it; on failure it is still
    // ours to close.
    m_stream = ::fdopendir(descriptor);
    if (m_stream == nullptr)
    {
        ::close(descriptor);
        return false;
    }
    return true;
}

void DirectoryReader::Close()
{
    if (m_stream != nullptr)
    {
        ::closedir(static_cast<DIR*>(m_stream));
        m_stream = nullptr;
    }
}

} // namespace Platform::OS
