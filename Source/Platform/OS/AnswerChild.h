#pragma once

#include <string>
#include <vector>

// A child program that answers on a pipe of its own, apart from its standard
// output (which the program's plug-ins may print to): for checks that run
// foreign code in a process of their own.
namespace Platform::OS
{

struct ChildAnswer
{
    // False when the program could not be started.
    bool started = false;
    // The child ran past the time limit and was killed by its pid.
    bool timedOut = false;
    // The signal that ended the child, 0 when it exited.
    int signal = 0;
    int exitCode = 0;
    // What the child wrote to its answer pipe.
    std::string answer;
};

// Starts the program with the arguments (arguments[0] is the program path),
// with "{fd}" in any argument replaced by the number of the answer pipe's
// write end in the child, standard input, output and error on /dev/null.
// Waits until the pipe closes and the child ends, at most timeoutMilliseconds
// in all; a child still running then is killed and reaped. No zombie is left.
// Blocks the calling thread.
ChildAnswer RunAnswerChild(const std::vector<std::string>& arguments, int timeoutMilliseconds);

} // namespace Platform::OS
