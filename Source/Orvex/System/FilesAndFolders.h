#pragma once

// Files and folders: existence, copying, creating and deleting files and
// folder trees, searching a tree, and showing a file on the desktop. Paths are
// UTF-8 texts with '/' as separator; a null path fails. Every function reports
// failure by returning false and leaves what was done so far; none throws.
// Safe from any thread, as far as the file system itself allows.
//
// Folder trees are copied, deleted and searched without ever following a
// symbolic link found inside them: a link is copied as a link, deleted as a
// link (its target survives) and never searched.
namespace Orvex
{
namespace System
{

class IFindFileCheck;

// A file or folder exists at the path (through symbolic links).
bool FileExists(const char* path);
// The path names a folder (through symbolic links); false for null.
bool IsFolder(const char* path);
// Copies a regular file, overwriting an existing destination file.
bool CopyFile(const char* source, const char* destination);
// Deletes a file or a symbolic link; false for a folder.
bool DeleteFile(const char* path);
// Makes one folder; also true when the folder already exists.
bool CreateFolderIfMissing(const char* path);
// Makes the folder and every missing parent. True when the folder exists
// afterwards; false when a file has its name or a level cannot be made.
bool CreateFolder(const char* path);
// Copies the folder's content into the destination, which is created when
// missing, recursively. Links inside the source are recreated as links. A
// destination that is the source or lies inside it is refused. True when
// every entry was copied; a failed entry does not stop the others.
bool CopyFolder(const char* source, const char* destination);
// Deletes the folder with its whole content. A path that is itself a symbolic
// link (also when written with a trailing '/') and the root folder are
// refused: false, nothing deleted. True when everything was deleted; a failed
// entry does not stop the others.
bool DeleteFolder(const char* path);
// Searches the folder and its sub-folders depth first, in the system's order,
// for a file that the check accepts or, without a check, whose name equals
// `name` exactly; a folder that the check calls a package is one entry, never
// walked into. On success *foundPath is a new array (free with delete[])
// holding folder + "/" + entry name; otherwise it is null. False when
// nothing is found or foundPath is null.
bool FindFileRecursive(const char* folder, const char* name, char** foundPath, IFindFileCheck* check);
// Shows a file through the desktop:
// - no program: the desktop opens the path with its preferred application
//   (a folder opens in the file manager);
// - program "explorer.exe": the file manager opens the folder that holds the
//   path (the user's home folder without a path);
// - any other program: it is started with the path as its one argument
//   (enclosing double quotes are taken off; no argument without a path).
// Nothing passes through a shell. True when the program could be started.
bool ShowInExplorer(const char* path, const char* program);
// Kept for callers that guard features of old desktops; every supported
// system has them.
bool IsWindows7OrLater();

} // namespace System
} // namespace Orvex
