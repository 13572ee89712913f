#pragma once

#include <cstdint>

namespace Platform::OS
{

// What a path names once symbolic links are followed: the object's identity
// on its file system, so that a tree walk that follows links can tell when it
// comes back to a folder it has seen, and its kind.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    bool isFolder = false;
    // A plain file: not a folder, pipe, socket or device (reading it cannot
    // block).
    bool isRegularFile = false;

    bool SameObject(const FileIdentity& other) const { return device == other.device && inode == other.inode; }
};

// False, leaving `identity` unchanged, for a null path, a missing object or a
// dangling link. Any thread.
bool GetFileIdentity(const char* path, FileIdentity& identity);

} // namespace Platform::OS
