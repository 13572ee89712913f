/*
 * Runs a command line in a child shell and hands back its exit code, with its output if wanted.
 * The child's streams are described first as file actions, then the shell is spawned, the pipe is
 * drained to its end, and the child is reaped last. That order matters, since both the end of the
 * reading and the child's own exit depend on it.
 */
#include "Platform/OS/ShellCommand.h"

#include "Platform/OS/SpawnAttributes.h"

#include <cerrno>

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform::OS
{

namespace
{

// Keeps the first error and skips later additions, so the caller can queue its actions and check
// GetError once before spawning.
class FileActions
{
public:
    FileActions() : m_error(::posix_spawn_file_actions_init(&m_actions)), m_valid(m_error == 0) {}
    ~FileActions()
    {
        if (m_valid)
            ::posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;

    void Open(int descriptor, const char* path, int flags)
    {
        if (m_error == 0)
            m_error = ::posix_spawn_file_actions_addopen(&m_actions, descriptor, path, flags, 0);
    }

    void Duplicate(int from, int to)
    {
        if (m_error == 0)
            m_error = ::posix_spawn_file_actions_adddup2(&m_actions, from, to);
    }

    int GetError() const { return m_error; }
    const posix_spawn_file_actions_t* Get() const { return &m_actions; }

private:
    posix_spawn_file_actions_t m_actions;
    int m_error;
    // Kept apart from m_error: a failed Open or Duplicate sets the error, yet the initialised
    // object must still be destroyed. Declared after m_error because its initialiser reads it.
    bool m_valid;
};

void CloseDescriptor(int& descriptor)
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

// Appends until end of file, which comes once no process holds the writing end open. A read error
// also ends the loop and keeps what has arrived.
void ReadAll(int descriptor, std::string& output)
{
    char chunk[1024];
    for (;;)
    {
        const ssize_t count = ::read(descriptor, chunk, sizeof(chunk));
        if (count > 0)
            output.append(chunk, static_cast<std::size_t>(count));
        else if (count < 0 && errno == EINTR)
            continue;
        else
            break;
    }
}

int WaitForExit(pid_t child)
{
    int status = 0;
    pid_t result;
    do
        result = ::waitpid(child, &status, 0);
    while (result < 0 && errno == EINTR);
    if (result != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

int RunShellCommand(const char* command, std::string* output)
{
    // Both pipe ends are close-on-exec: a child that another thread spawns
    // meanwhile must not inherit the writing end and keep the read below
    // waiting after our command has ended. dup2 clears the flag on the copy
    // our own child gets.
    int pipeEnds[2] = {-1, -1};
    if (output != nullptr)
    {
        output->clear();
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            return errno;
    }

    FileActions actions;
    actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    if (output != nullptr)
    {
        actions.Duplicate(pipeEnds[1], STDOUT_FILENO);
        actions.Duplicate(pipeEnds[1], STDERR_FILENO);
    }
    else
    {
        actions.Open(STDOUT_FILENO, "/dev/null", O_WRONLY);
        actions.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    }
    if (actions.GetError() != 0)
    {
        CloseDescriptor(pipeEnds[0]);
        CloseDescriptor(pipeEnds[1]);
        return actions.GetError();
    }

    char shell[] = "/bin/sh";
    char option[] = "-c";
    // A modifiable copy, since argv takes char* and the command is const.
    std::string text = command != nullptr ? command : "";
    char* argv[] = {shell, option, text.data(), nullptr};

    const SpawnAttributes attributes;
    pid_t child = 0;
    const int spawnError = ::posix_spawn(&child, shell, actions.Get(), attributes.Get(), argv, environ);
    // The parent's own writing end has to go before ReadAll, which would otherwise never see end
    // of file.
    CloseDescriptor(pipeEnds[1]);
    if (spawnError != 0)
    {
        CloseDescriptor(pipeEnds[0]);
        return spawnError;
    }
    if (output != nullptr)
    {
        // Drained before the wait: a command that fills the pipe blocks in its write and would
        // never exit if nobody read.
        ReadAll(pipeEnds[0], *output);
        CloseDescriptor(pipeEnds[0]);
    }
    return WaitForExit(child);
}

} // namespace Platform::OS
