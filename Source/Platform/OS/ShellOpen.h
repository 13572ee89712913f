#pragma once

#include <string>
#include <vector>

// Starting other programs. Programs are started directly with an argument
// vector: no text ever passes through a shell, so a path with blanks, quotes
// or shell syntax reaches the program as one unchanged argument. Calls do not
// wait for the program; finished programs are reaped by later calls. Safe to
// call from any thread.
namespace Platform::OS
{

// Starts `program` (searched on $PATH when it contains no '/') with the
// arguments after the program name. True when the program was started; false
// when it could not be found or run.
bool StartProgram(const std::string& program, const std::vector<std::string>& arguments);

// Asks the desktop to open a file, folder or URL with its preferred
// application ("xdg-open" with the target as its one argument). A target that
// begins with '-' is passed as "./" + target so it cannot read as an option.
bool OpenWithDesktop(const std::string& target);

} // namespace Platform::OS
