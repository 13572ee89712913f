#pragma once

#include <string>

// The user's and the system's well-known folders, found the XDG way. Each
// answer is an absolute path without a trailing '/' (the root stays "/"), or
// "" when it cannot be found. Environment values that are not absolute paths
// are ignored, as the XDG base directory rules ask. Nothing is created here.
// Safe from any thread as long as no other thread changes the environment.
namespace Platform::OS
{

// $HOME, else the home folder of the user's account entry.
std::string GetHomeFolder();
// $XDG_CONFIG_HOME, else home + "/.config".
std::string GetUserConfigFolder();
// $XDG_DOCUMENTS_DIR, else home + "/Documents".
std::string GetUserDocumentsFolder();
// $TMPDIR, else "/tmp".
std::string GetTempFolder();

} // namespace Platform::OS
