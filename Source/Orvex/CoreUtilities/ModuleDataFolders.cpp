/*
 * Builds data folder paths purely from text, on top of the path utilities. The module and document
 * forms put the folder beside the file, the bundle form puts it inside the bundle, and they share
 * the same naming helper.
 */
#include "Orvex/CoreUtilities/ModuleDataFolders.h"

#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/System/CModuleInfo.h"

namespace Orvex
{
namespace CoreUtilities
{

namespace
{

using Core::CCharString;

CCharString DataFolderName(const char* path)
{
    CCharString name;
    name.Attach(GetFileNameWithoutExtension(path));
    name.Append(" data");
    return name;
}

CCharString DataFolderOf(const char* path)
{
    CCharString folder;
    folder.Attach(GetFolderPath(path));
    // A lone "/" must stay, or "/b.xml" would give the relative "b data". Otherwise the separators
    // are stripped and one is added back, so "/a//b.xml" gives "/a/b data".
    if (folder.GetLength() > 1)
        RemoveTrailingBackslashes(folder);
    AppendPathComponent(folder, DataFolderName(path).GetString());
    return folder;
}

} // namespace

char* GetModuleDataFolder()
{
    CCharString folder;
    GetModuleDataFolder(folder);
    return folder.Duplicate();
}

void GetModuleDataFolder(Core::CCharString& folder)
{
    const System::CModuleInfo module(static_cast<const void*>(nullptr));
    folder = DataFolderOf(module.GetPath());
}

char* GetDataFolderOf(const char* path)
{
    return DataFolderOf(path).Duplicate();
}

char* GetBundleDataFolder(const char* bundlePath)
{
    CCharString folder(bundlePath);
    AppendPathComponent(folder, "Contents");
    AppendPathComponent(folder, "Resources");
    AppendPathComponent(folder, DataFolderName(bundlePath).GetString());
    return folder.Duplicate();
}

} // namespace CoreUtilities
} // namespace Orvex
