/*
 * Runs a child in three stages: spawn it with the pipe's write end, gather its answer until end of
 * file, then reap it. One steady-clock deadline spans the last two stages, so time spent reading
 * shortens the wait for the exit. Exits after a successful spawn close the read end, and a child
 * that overruns is killed before it is waited for.
 */
#include "Platform/OS/AnswerChild.h"

#include "Platform/OS/SpawnAttributes.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Platform::OS
{

ChildAnswer RunAnswerChild(const std::vector<std::string>& arguments, int timeoutMilliseconds)
{
    ChildAnswer result;
    if (arguments.empty())
        return result;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return result;
    // dup2 onto the same number would keep close-on-exec set.
    const int childFd = fds[1] == 3 ? 4 : 3;
    // Copies are edited because argv needs writable text. argv points into these strings, so they
    // must stay unmoved until the spawn. With pipe ends 5 and 6, childFd is 3 and "--out={fd}"
    // becomes "--out=3".
    std::vector<std::string> texts = arguments;
    for (std::string& text : texts)
        for (std::size_t at = text.find("{fd}"); at != std::string::npos; at = text.find("{fd}"))
            text.replace(at, 4, std::to_string(childFd));
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, fds[1], childFd);
    SpawnAttributes attributes;
    pid_t pid = -1;
    // posix_spawn returns the error number itself instead of setting errno, and takes argv[0] as a
    // path without searching PATH. The parent's write end is closed right afterwards: while it
    // stayed open, the read below would never see end of file.
    const int spawned = ::posix_spawn(&pid, argv[0], &actions, attributes.Get(), argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0)
    {
        ::close(fds[0]);
        return result;
    }
    result.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
    bool open = true;
    while (open)
    {
        // The cast drops fractions, so with 0.9 ms left the count is 0 and the run has timed out.
        // Recomputing this on each pass keeps interruptions and small writes from extending the
        // limit.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
        {
            result.timedOut = true;
            break;
        }
        pollfd entry{fds[0], POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR)
            continue;
        // Nothing is ready: go back to the deadline check, which alone ends the loop in this case.
        if (ready <= 0)
            continue;
        char buffer[512];
        // A hang-up also wakes poll; read then drains what is left, 512 bytes at a time, and
        // finally returns 0.
        const ssize_t read = ::read(fds[0], buffer, sizeof(buffer));
        if (read > 0)
            result.answer.append(buffer, static_cast<std::size_t>(read));
        else if (read == 0 || errno != EINTR)
            open = false;
    }
    ::close(fds[0]);
    int status = 0;
    // SIGKILL cannot be caught, so the wait may block. The status is not decoded on this path:
    // signal and exitCode stay 0, and the partial answer is kept.
    if (result.timedOut)
    {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
        {
        }
        return result;
    }
    // The pipe closed: the child is ending; a child that closed it early and
    // went on counts against the same limit.
    for (;;)
    {
        // WNOHANG yields 0 while the child still runs, which leads to the deadline check and a 5
        // ms pause.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return result;
        if (std::chrono::steady_clock::now() >= deadline)
        {
            result.timedOut = true;
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
            {
            }
            return result;
        }
        ::poll(nullptr, 0, 5);
    }
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    else if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    return result;
}

} // namespace Platform::OS
