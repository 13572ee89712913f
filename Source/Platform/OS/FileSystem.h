#pragma once

#include <string>

// Files and folders for the framework's path functions. Paths are UTF-8 texts
// handed to the system unchanged. Every function is safe to call from any
// thread, never throws, and reports failure by its result; a null path fails.
namespace Platform::OS
{

// True when the path names an existing file system object; symbolic links are
// followed, so a dangling link does not exist.
bool PathExists(const char* path);
// True when the path names a folder, through symbolic links.
bool IsDirectory(const char* path);
// True when the path itself is a symbolic link (whatever it points to).
bool IsSymbolicLink(const char* path);

// Copies a regular file's bytes and permissions, replacing the destination.
// A destination that is a symbolic link is replaced by the copy instead of
// being written through. False for a source that is not a regular file (a
// folder, a pipe, a device), for a destination that is a folder, and on any
// error.
bool CopyFileContents(const char* source, const char* destination);
// Recreates the link `source` at `destination` with the same target text; an
// existing destination that is not a folder is replaced. False when the
// source is not a symbolic link.
bool CopySymbolicLink(const char* source, const char* destination);
// Removes a file, a symbolic link (never its target) or another non-folder
// entry. False for a folder.
bool RemoveFile(const char* path);
// Makes one folder; true also when a folder (or a link to one) is already
// there. The parent must exist.
bool MakeDirectory(const char* path);
// Removes an empty folder.
bool RemoveDirectory(const char* path);

// The absolute path with every symbolic link, "." and ".." resolved as far as
// the path exists; the missing rest is appended lexically normalised. A
// relative path is taken from the current folder. False when even that fails.
bool ResolvePath(const char* path, std::string& resolved);

// Creates a new empty file named folder/prefix + six random characters +
// suffix that did not exist before, and stores its path. The prefix and the
// suffix must not contain '/'.
bool CreateUniqueFile(const char* folder, const char* prefix, const char* suffix, std::string& path);
// Creates a new empty folder named folder/prefix + six random characters
// (mkdtemp: readable and writable by its owner only) and stores its path. The
// prefix must not contain '/'.
bool CreateUniqueFolder(const char* folder, const char* prefix, std::string& path);

} // namespace Platform::OS
