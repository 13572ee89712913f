#pragma once

#include <string>

// Running a command line through the shell, for the scripts' `system` call: a
// designed feature for scripts that the user runs. Nothing else passes text
// through a shell (see ShellOpen.h).
namespace Platform::OS
{

// Runs `/bin/sh -c <command>` (an empty command line for a null command) and
// waits for it to end. With an output string, the string is emptied and
// receives everything the command writes to its standard output and standard
// error (one pipe for both); its standard input is at its end from the start.
// Without one, all three standard streams are /dev/null.
// Returns the command's exit code; -1 when the exit status cannot be read
// (the wait failed, or a signal ended the command); the errno value when the
// pipe or the process could not be made. Blocks the calling thread until the
// command ends; safe to call from any thread.
int RunShellCommand(const char* command, std::string* output);

} // namespace Platform::OS
