#pragma once

#include "Orvex/Core/CCharString.h"

// The data folder that sits beside a module or a document: its folder, then
// its file name without extension followed by " data". Nothing is created.
// The char* forms return a new array (free with delete[]). Any thread.
namespace Orvex
{
namespace CoreUtilities
{

// Of the module that holds this code (the plug-in, not its host program).
char* GetModuleDataFolder();
void GetModuleDataFolder(Core::CCharString& folder);
// Of the file at the path: "/a/b.xml" gives "/a/b data".
char* GetDataFolderOf(const char* path);
// Inside a bundle folder: "/x/P.vst3" gives "/x/P.vst3/Contents/Resources/P data".
char* GetBundleDataFolder(const char* bundlePath);

} // namespace CoreUtilities
} // namespace Orvex
