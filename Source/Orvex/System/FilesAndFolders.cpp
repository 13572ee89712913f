/*
 * Creates, copies, deletes and searches files and folders, and opens paths in the desktop or a
 * named program, all on top of Platform::OS. The public functions check their arguments and hand
 * tree work to recursive helpers that read one folder per call. Copying and searching may enter
 * their root through a link but follow none below it; deleting follows none at all. Copying and
 * deleting carry on after a failed entry and report false at the end, while a search ends at its
 * first match.
 */
#include "Orvex/System/FilesAndFolders.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/IFindFileCheck.h"
#include "Platform/OS/DirectoryReader.h"
#include "Platform/OS/FileSystem.h"
#include "Platform/OS/ShellOpen.h"
#include "Platform/OS/UserFolders.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvex
{
namespace System
{

namespace
{

namespace OS = Platform::OS;
using Core::CCharString;

// Far deeper than any real folder tree; it only bounds the recursion of
// CreateFolder on paths whose parents keep failing.
const int kMaxCreateDepth = 4096;

// Entering "." would walk the same folder again without end, and ".." would climb out of the tree.
bool IsDotEntry(const std::string& name)
{
    return name == "." || name == "..";
}

CCharString Join(const char* folder, const std::string& name)
{
    CCharString path(folder);
    CoreUtilities::AppendPathComponent(path, name.c_str());
    return path;
}

// Opens a folder for a tree walk: the root the caller named may be reached
// through a link, a folder found inside the tree may not.
bool OpenFolder(OS::DirectoryReader& reader, const char* folder, bool isRoot)
{
    return isRoot ? reader.Open(folder) : reader.OpenNoFollow(folder);
}

// Tries the folder itself first and turns to the parent only when that fails. With only a present,
// a/b/c fails, the call for a/b creates b, and the second try creates c.
bool CreateFolderAtDepth(const char* path, int depth)
{
    if (IsFolder(path))
        return true;
    CCharString folder(path);
    CoreUtilities::NormalizePath(folder);
    CoreUtilities::EnsureTrailingBackslash(folder);
    // A path that is empty after the clean-up is refused, so the climb through the parents ends
    // here too.
    if (folder.IsEmpty())
        return false;
    if (CreateFolderIfMissing(folder.GetString()))
        return true;
    // The caller's path has depth 0. At depth 4096 the folder itself is still tried, but no
    // further parent.
    if (depth >= kMaxCreateDepth)
        return false;
    CCharString parent(folder);
    CoreUtilities::RemoveLastPathComponent(parent);
    if (!CreateFolderAtDepth(parent.GetString(), depth + 1))
        return false;
    return CreateFolderIfMissing(folder.GetString());
}

// Declared ahead because CopySubFolder and CopyFolderContent call each other, once per folder
// level.
bool CopyFolderContent(const char* source, const char* destination, bool isRoot);

bool CopySubFolder(const char* source, const char* destination)
{
    // A link at the destination is replaced, never copied into.
    if (OS::IsSymbolicLink(destination) && !OS::RemoveFile(destination))
        return false;
    // The result is ignored because the next check decides: a folder that is already there is
    // merged into, and anything else in its place fails.
    CreateFolderIfMissing(destination);
    if (!OS::IsDirectory(destination))
        return false;
    return CopyFolderContent(source, destination, false);
}

// The destination folder must already exist; both callers check that before the call.
bool CopyFolderContent(const char* source, const char* destination, bool isRoot)
{
    OS::DirectoryReader reader;
    if (!OpenFolder(reader, source, isRoot))
        return false;
    bool result = true;
    OS::DirectoryEntry entry;
    while (reader.Read(entry))
    {
        if (IsDotEntry(entry.name))
            continue;
        const CCharString from = Join(source, entry.name);
        const CCharString to = Join(destination, entry.name);
        bool copied = false;
        // A link is copied as a link, so the copy does not pull in what it points to.
        switch (entry.kind)
        {
        case OS::EntryKind::SymbolicLink: copied = OS::CopySymbolicLink(from.GetString(), to.GetString()); break;
        case OS::EntryKind::Folder: copied = CopySubFolder(from.GetString(), to.GetString()); break;
        default: copied = CopyFile(from.GetString(), to.GetString()); break;
        }
        // The copy has already run, so a failure only marks the result. The entries after it are
        // still copied, and nothing is rolled back.
        result = copied && result;
    }
    return result;
}

// Every level, the root included, is opened without following a link.
bool DeleteFolderTree(const char* path)
{
    bool result = true;
    {
        // The block ends the reader's life before the folder it reads is removed below.
        OS::DirectoryReader reader;
        if (!reader.OpenNoFollow(path))
            return false;
        OS::DirectoryEntry entry;
        while (reader.Read(entry))
        {
            if (IsDotEntry(entry.name))
                continue;
            const CCharString child = Join(path, entry.name);
            // Only real folders are entered. A link to a folder goes to DeleteFile, so the link is
            // removed and its target keeps its content.
            const bool deleted = entry.kind == OS::EntryKind::Folder ? DeleteFolderTree(child.GetString())
                                                                     : DeleteFile(child.GetString());
            result = deleted && result;
        }
    }
    // The removal comes first in the expression, so it is tried even after an entry failed; that
    // earlier failure still makes the result false.
    return OS::RemoveDirectory(path) && result;
}

// Searches depth first in the reader's order, so a match deep in an early folder wins over one
// listed later at this level. foundPath is written only on a match.
bool SearchFolder(const char* folder, const char* name, char** foundPath, IFindFileCheck* check, bool isRoot)
{
    OS::DirectoryReader reader;
    // Inside the tree, a folder that cannot be opened counts as one without a match, and the
    // search goes on with its siblings.
    if (!OpenFolder(reader, folder, isRoot))
        return false;
    OS::DirectoryEntry entry;
    while (reader.Read(entry))
    {
        if (IsDotEntry(entry.name))
            continue;
        // A folder that is entered is never itself tested as a match. One that the check calls a
        // package is not entered but tested below like a file.
        if (entry.kind == OS::EntryKind::Folder && (check == nullptr || !check->IsPackage(folder, entry.name.c_str())))
        {
            const CCharString child = Join(folder, entry.name);
            if (SearchFolder(child.GetString(), name, foundPath, check, false))
                return true;
            continue;
        }
        // With a check, the name is not used at all. Without one, the comparison is exact and a
        // null name matches nothing.
        const bool matches =
            check != nullptr ? check->Check(folder, entry.name.c_str()) : name != nullptr && entry.name == name;
        if (matches)
        {
            *foundPath = Join(folder, entry.name).Duplicate();
            return true;
        }
    }
    return false;
}

bool IsSameOrInside(const std::string& path, const std::string& folder)
{
    if (path == folder || folder == "/")
        return true;
    // The separator test keeps siblings apart: for the folder "/a/b", "/a/b/c" has '/' at index 4
    // and is inside, while "/a/bc" has 'c' there and is not. The root needs its own case above, as
    // "/a" has no '/' at index 1.
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

// The folder that holds the path, for a file manager to open.
std::string HoldingFolder(const char* path)
{
    CCharString text(path);
    // The length test keeps a lone "/" from being stripped to nothing.
    if (text.GetLength() > 1)
        CoreUtilities::RemoveTrailingBackslashes(text);
    char* const folder = CoreUtilities::GetFolderPath(text.GetString());
    CCharString result;
    result.Attach(folder);
    if (result.GetLength() > 1)
        CoreUtilities::RemoveTrailingBackslashes(result);
    // A bare file name has no folder part, so the current folder stands in.
    return result.IsEmpty() ? std::string(".") : std::string(result.GetString());
}

// A path handed to another program as an argument: quotes meant for a
// command line are taken off, and a leading '-' cannot read as an option.
std::string AsPathArgument(const char* path)
{
    // Quotes go first, since one may hide a leading '-': "-a b" in quotes becomes -a b and then
    // ./-a b. A closing quote is removed only if there was an opening one.
    std::string argument(path);
    if (!argument.empty() && argument.front() == '"')
    {
        argument.erase(0, 1);
        if (!argument.empty() && argument.back() == '"')
            argument.pop_back();
    }
    if (!argument.empty() && argument.front() == '-')
        argument.insert(0, "./");
    return argument;
}

} // namespace

bool FileExists(const char* path)
{
    return OS::PathExists(path);
}

bool IsFolder(const char* path)
{
    return OS::IsDirectory(path);
}

bool CopyFile(const char* source, const char* destination)
{
    return OS::CopyFileContents(source, destination);
}

bool DeleteFile(const char* path)
{
    return OS::RemoveFile(path);
}

bool CreateFolderIfMissing(const char* path)
{
    return OS::MakeDirectory(path);
}

bool CreateFolder(const char* path)
{
    if (path == nullptr)
        return false;
    return CreateFolderAtDepth(path, 0);
}

bool CopyFolder(const char* source, const char* destination)
{
    if (!IsFolder(source) || destination == nullptr || destination[0] == '\0')
        return false;
    // Copying a folder into itself would walk its own growing copy for ever.
    std::string resolvedSource;
    std::string resolvedDestination;
    // Resolved paths are compared so that a link or a relative path cannot hide that the
    // destination lies in the source. This comes before CreateFolder, so a refused copy creates
    // nothing.
    if (!OS::ResolvePath(source, resolvedSource) || !OS::ResolvePath(destination, resolvedDestination) ||
        IsSameOrInside(resolvedDestination, resolvedSource))
        return false;
    // The result is ignored, as the check that follows also accepts a destination that existed
    // before.
    CreateFolder(destination);
    if (!IsFolder(destination))
        return false;
    return CopyFolderContent(source, destination, true);
}

bool DeleteFolder(const char* path)
{
    if (path == nullptr)
        return false;
    // "link/" would name the folder the link points to: the check below must
    // see the link itself.
    CCharString folder(path);
    CoreUtilities::RemoveTrailingBackslashes(folder);
    // Empty now: the root, which is never deleted whole.
    if (folder.IsEmpty() || OS::IsSymbolicLink(folder.GetString()) || !IsFolder(folder.GetString()))
        return false;
    // The tree walk opens the folder again without following links, so a link put there after the
    // check makes the call fail.
    return DeleteFolderTree(folder.GetString());
}

bool FindFileRecursive(const char* folder, const char* name, char** foundPath, IFindFileCheck* check)
{
    if (foundPath == nullptr)
        return false;
    *foundPath = nullptr;
    // The result pointer is already null here, so a caller that gets false from now on finds null
    // in it.
    if (folder == nullptr || folder[0] == '\0')
        return false;
    return SearchFolder(folder, name, foundPath, check, true);
}

bool ShowInExplorer(const char* path, const char* program)
{
    const bool hasPath = path != nullptr && path[0] != '\0';
    if (program != nullptr && program[0] != '\0')
    {
        // This name is only a marker and is not started: "/a/b.txt" opens the folder "/a", and no
        // path opens the home folder.
        if (std::strcmp(program, "explorer.exe") == 0)
            return OS::OpenWithDesktop(hasPath ? HoldingFolder(path) : OS::GetHomeFolder());
        std::vector<std::string> arguments;
        if (hasPath)
            arguments.push_back(AsPathArgument(path));
        return OS::StartProgram(program, arguments);
    }
    // Without a program the path itself is opened, not its holding folder; with neither, the
    // result is false.
    return hasPath && OS::OpenWithDesktop(path);
}

// A fixed answer: no system version is queried.
bool IsWindows7OrLater()
{
    return true;
}

} // namespace System
} // namespace Orvex
