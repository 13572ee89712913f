/*
 * Finds the user's and the program's folders and builds paths below them, returning each as a new
 * char array. The user folders pass through Ensured, which turns a failure into an empty string.
 * That empty base then makes MakeFolderPath build a relative path without creating anything, so a
 * failed lookup never leaves folders in the working directory.
 */
#include "Orvex/System/SpecialFolders.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/CModuleInfo.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/OS/UserFolders.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Orvex
{
namespace System
{

namespace
{

namespace OS = Platform::OS;
using Core::CCharString;

// Callers may write a path of up to 259 characters into a returned buffer.
const std::size_t kMinimumBuffer = 260;

char* NewFolderText(const std::string& folder)
{
    // A 300-character path gets 301 bytes, while a short one still gets 260. The array is zeroed
    // on allocation, which supplies the terminator that the copy leaves out.
    const std::size_t size = std::max(kMinimumBuffer, folder.size() + 1);
    char* const result = new char[size]();
    std::memcpy(result, folder.c_str(), folder.size());
    return result;
}

// An existing (made when missing) folder, or "".
std::string Ensured(const std::string& folder)
{
    if (folder.empty() || !CreateFolder(folder.c_str()))
        return std::string();
    return folder;
}

std::string InstallationFolder()
{
    const CModuleInfo program;
    CCharString folder;
    folder.Attach(CoreUtilities::GetFolderPath(program.GetPath()));
    // A lone "/" is kept as it is; stripping it would leave an empty path.
    if (folder.GetLength() > 1)
        CoreUtilities::RemoveTrailingBackslashes(folder);
    return folder.GetString();
}

void MakeLevel(const CCharString& path, bool create)
{
    // The result is ignored on purpose of the caller's contract: a level that fails does not stop
    // deeper ones from being tried.
    if (create)
        CreateFolder(path.GetString());
}

char* ThisModuleNameWithoutExtension()
{
    // The typed null picks the constructor taking an address, which stands for the module holding
    // this code, unlike the default constructor used for the program.
    const CModuleInfo module(static_cast<const void*>(nullptr));
    return CoreUtilities::GetFileNameWithoutExtension(module.GetFileName());
}

// Takes ownership of base and deletes it, so callers can pass a freshly returned folder directly.
// Both arrays are freed only after MakeFolderPath has built its own result.
char* FolderUnder(char* base, const char* sub)
{
    char* const name = ThisModuleNameWithoutExtension();
    char* const result = MakeFolderPath(base, sub, name);
    delete[] name;
    delete[] base;
    return result;
}

} // namespace

char* GetProgramFilesX86Folder()
{
    return NewFolderText(InstallationFolder());
}

char* GetProgramFiles64Folder()
{
    return NewFolderText(InstallationFolder());
}

char* GetProgramFilesFolder()
{
    return NewFolderText(InstallationFolder());
}

char* GetAppDataFolder()
{
    return NewFolderText(Ensured(OS::GetUserConfigFolder()));
}

char* GetDocumentsFolder()
{
    return NewFolderText(Ensured(OS::GetUserDocumentsFolder()));
}

char* MakeFolderPath(const char* base, const char* sub, const char* name)
{
    CCharString path(base);
    // Relative levels would be made wherever the process happens to run.
    const bool create = CoreUtilities::IsAbsolutePath(path.GetString());
    // Levels are made from the top down, so each parent is tried before its child: "/a", "b", "c"
    // tries "/a", "/a/b", then "/a/b/c". An empty sub or name adds no level.
    MakeLevel(path, create);
    if (sub != nullptr && sub[0] != '\0')
    {
        CoreUtilities::AppendPathComponent(path, sub);
        MakeLevel(path, create);
    }
    if (name != nullptr && name[0] != '\0')
    {
        CoreUtilities::AppendPathComponent(path, name);
        MakeLevel(path, create);
    }
    return path.Duplicate();
}

char* GetModuleAppDataFolder(const char* sub)
{
    return FolderUnder(GetAppDataFolder(), sub);
}

char* GetModuleDocumentsFolder(const char* sub)
{
    return FolderUnder(GetDocumentsFolder(), sub);
}

char* GetDocumentsSubFolder(const char* vendor, const char* product)
{
    char* const documents = GetDocumentsFolder();
    char* const result = MakeFolderPath(documents, vendor, product);
    delete[] documents;
    return result;
}

} // namespace System
} // namespace Orvex
