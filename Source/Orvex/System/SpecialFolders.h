#pragma once

// The user's and the installation's well-known folders. Each function returns
// a new array (free with delete[]) of at least 260 bytes holding an absolute
// path without a trailing '/', or "" when the folder cannot be found or made;
// never null. Safe from any thread as long as no other thread changes the
// environment.
//
// - application data: $XDG_CONFIG_HOME, else ~/.config (created when missing);
// - documents: $XDG_DOCUMENTS_DIR, else ~/Documents (created when missing);
// - program files: the folder that holds the running program, where it was
//   installed. Every program of this system is 64-bit, so the 32-bit and
//   64-bit forms answer the same folder.
namespace Orvex
{
namespace System
{

char* GetProgramFilesX86Folder();
char* GetProgramFiles64Folder();
char* GetProgramFilesFolder();
char* GetAppDataFolder();
char* GetDocumentsFolder();

// base, then base/sub when sub is not empty, then that joined with name; each
// level is made when missing as it is reached (a failure does not stop the
// rest). Levels are made only under an absolute base: with an empty base the
// relative result is returned and nothing is made. A new array.
char* MakeFolderPath(const char* base, const char* sub, const char* name);
// MakeFolderPath(application data, sub, file name of the module that holds
// this code without its extension).
char* GetModuleAppDataFolder(const char* sub);
// The same under the documents folder.
char* GetModuleDocumentsFolder(const char* sub);
// MakeFolderPath(documents, vendor, product).
char* GetDocumentsSubFolder(const char* vendor, const char* product);

} // namespace System
} // namespace Orvex
