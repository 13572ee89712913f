/*
 * Resolves paths against an ordered list of folders. The two file searches share one helper that
 * fixes the order of the attempts and returns the index of the first folder accepted, while the
 * lookup of a containing folder goes strictly by list order. Attempts work on a copy or a separate
 * result, and the caller's path is replaced only after a hit.
 */
#include "Orvex/CoreUtilities/FolderList.h"

#include "Orvex/Core/CStringTokenizer.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/FilesAndFolders.h"

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

using Core::CCharString;

// Preferred index first (when valid), then the others in order.
template <typename TTry>
std::int32_t InPreferenceOrder(std::int32_t count, std::int32_t preferredIndex, TTry tryFolder)
{
    // With three folders, a preferred index of 1 gives the order 1, 0, 2, and an index of -1 gives
    // 0, 1, 2.
    const bool hasPreferred = preferredIndex >= 0 && preferredIndex < count;
    if (hasPreferred && tryFolder(preferredIndex))
        return preferredIndex;
    for (std::int32_t i = 0; i < count; ++i)
        if ((!hasPreferred || i != preferredIndex) && tryFolder(i))
            return i;
    return -1;
}

} // namespace

void AddFolders(TStringVector<>& folders, const char* text, char separator)
{
    if (text == nullptr)
        return;
    const CCharString source(text);
    CCharString piece;
    Core::CStringTokenizer tokenizer(piece, source, separator);
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
    {
        // The tokenizer delivers its tokens in piece, so normalising is done on a copy. A piece
        // such as "." normalises to an empty text and is dropped.
        CCharString folder(piece);
        NormalizePath(folder);
        if (!folder.IsEmpty())
            folders.Add(folder);
    }
}

std::int32_t FindFileInFolders(const TStringVector<>& folders, CCharString& path, bool mustExist,
                               std::int32_t preferredIndex)
{
    if (IsAbsolutePath(path.GetString()))
        return -1;
    return InPreferenceOrder(folders.GetCount(), preferredIndex, [&](std::int32_t index) {
        // A fresh copy for each folder, because MakeAbsolutePath normalises its argument even when
        // it fails.
        CCharString candidate(path);
        // Fails for a path that turns out absolute only after normalising, such as "\a", which
        // passes the test above.
        if (!MakeAbsolutePath(candidate, folders[index].GetString()))
            return false;
        if (mustExist && !System::FileExists(candidate.GetString()))
            return false;
        path.Swap(candidate);
        return true;
    });
}

std::int32_t FindFileInFoldersRecursive(const TStringVector<>& folders, CCharString& path, std::int32_t preferredIndex,
                                        System::IFindFileCheck* check)
{
    CCharString name;
    // Folders in the path play no part in the search: "img/knob.png" looks for "knob.png".
    name.Attach(GetFileName(path.GetString()));
    if (name.IsEmpty())
        return -1;
    return InPreferenceOrder(folders.GetCount(), preferredIndex, [&](std::int32_t index) {
        char* found = nullptr;
        if (!System::FindFileRecursive(folders[index].GetString(), name.GetString(), &found, check))
            return false;
        path.Attach(found);
        return true;
    });
}

std::int32_t FindFolderIndex(const TStringVector<>& folders, CCharString& path)
{
    for (std::int32_t i = 0; i < folders.GetCount(); ++i)
    {
        CCharString candidate(path);
        // The first match wins, not the deepest: with "/a" before "/a/b", the path "/a/b/c.png"
        // gives index 0 and "b/c.png".
        if (MakeRelativePath(candidate, folders[i].GetString()))
        {
            path.Swap(candidate);
            return i;
        }
    }
    return -1;
}

} // namespace CoreUtilities
} // namespace Orvex
