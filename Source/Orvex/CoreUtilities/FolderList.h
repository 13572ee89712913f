#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TStringVector.h"

#include <cstdint>

namespace Orvex
{
namespace System
{
class IFindFileCheck;
}

namespace CoreUtilities
{

// Search paths: resolving relative paths against a folder list, and finding
// which folder holds a path. Paths are changed only on success. The list and
// the path belong to the calling thread.

// Splits the text at the separator, normalises each piece and appends the
// non-empty ones in order. A null text adds nothing.
void AddFolders(TStringVector<>& folders, const char* text, char separator);
// Tries the relative path against the preferred folder first (when the index
// is valid), then every other folder in order; the first combination that is
// accepted (any, or one that exists when mustExist) replaces the path and its
// folder's index is returned. -1, path unchanged, for an absolute path or
// when nothing fits.
std::int32_t FindFileInFolders(const TStringVector<>& folders, Core::CCharString& path, bool mustExist,
                               std::int32_t preferredIndex);
// Searches the folders' trees (the preferred folder first) for a file with
// the path's file name, or one that the check accepts; the first hit replaces
// the path and its folder's index is returned. -1, path unchanged, when the
// path has no file name or nothing is found.
std::int32_t FindFileInFoldersRecursive(const TStringVector<>& folders, Core::CCharString& path,
                                        std::int32_t preferredIndex, System::IFindFileCheck* check);
// The index of the first folder that holds the path (MakeRelativePath
// succeeds), the path becoming relative to it; -1, path unchanged, when none.
std::int32_t FindFolderIndex(const TStringVector<>& folders, Core::CCharString& path);

} // namespace CoreUtilities
} // namespace Orvex
