#pragma once

#include "Orvex/Core/CCharString.h"

#include <cstdint>

// Splitting, joining and normalising file paths. The separator is '/'; a
// path is absolute when it begins with '/'. Paths read from documents may
// still use '\': NormalizePath turns it into '/'. Functions that return a
// path return a new array that the caller frees with delete[] (never null; a
// null input reads as ""); the others change the string in place. None of
// them touches the file system. Not thread-safe for one string.
namespace Orvex
{
namespace CoreUtilities
{

// The text from the last '.' of the last path component on, dot included;
// "" when that component has no '.'.
char* GetFileExtension(const char* path);
// The last non-empty component (trailing '/' are passed over); the whole text
// when it has no '/'.
char* GetFileName(const char* path);
// GetFileName cut before its last '.'.
char* GetFileNameWithoutExtension(const char* path);
// The whole path cut before the last '.' of its last component; an unchanged
// copy when that component has none.
char* RemoveExtension(const char* path);
// The path up to and including its last '/'; "" when it has none.
char* GetFolderPath(const char* path);
// Inserts the text before the last '.' of the last component; nothing happens
// when that component has no '.'.
void InsertBeforeExtension(Core::CCharString& path, const char* text);

// Every '\' becomes '/', trailing separators go, and "." and ".." components
// are resolved where an earlier component lets ".." cancel out ("../a"
// stays). Empty components vanish. A leading "/" is kept ("//" when the path
// began with two); a path of separators only becomes "/".
void NormalizePath(Core::CCharString& path);
// Every '\' becomes '/'; returns how many were replaced.
std::int32_t ToForwardSlashes(Core::CCharString& path);
// Appends '/' when the path is not empty and does not end with one, then the
// component (null reads as "").
void AppendPathComponent(Core::CCharString& path, const char* component);
// Appends '/' to a non-empty path that does not end with one.
void EnsureTrailingBackslash(Core::CCharString& path);
// Removes every trailing '/'.
void RemoveTrailingBackslashes(Core::CCharString& path);

// True when the text begins with '/'; false for null.
bool IsAbsolutePath(const char* path);
// Normalises the path; an absolute path is left so and false is returned.
// Otherwise the normalised base folder (with '/' added when it is not empty
// and does not end with one) is put in front, and true is returned.
bool MakeAbsolutePath(Core::CCharString& path, const char* baseFolder);
// Normalises the path; when it lies inside the folder (compared without ASCII
// letter case, after normalising the folder), keeps only the part below the
// folder, in its own letter case, and returns true. False for an empty folder
// or a path outside it.
bool MakeRelativePath(Core::CCharString& path, const char* folder);
// Normalises, then goes one level up: "/a/b" gives "/a", "/a" and "/" give
// "/". Where no component is left to remove the parent is written with "..":
// "abc" gives "abc/..", "" gives "..", ".." gives "../..".
void RemoveLastPathComponent(Core::CCharString& path);

// The string's own Attach, Detach and text access, for callers that hold a
// path as a plain buffer.
void AttachString(Core::CCharString& path, char* buffer);
char* DetachString(Core::CCharString& path);
const char* GetPathString(const Core::CCharString& path);

} // namespace CoreUtilities
} // namespace Orvex
