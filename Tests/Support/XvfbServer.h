#pragma once

// An Xvfb server for the tests that need an X display: started with
// -displayfd (it picks a free display and writes its number back), stopped
// by its pid. One per test process: the X11 cases run in executables of
// their own, whose main installs CXvfbEnvironment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_XVFB_LEAK_CHECK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define HALVANE_XVFB_LEAK_CHECK 1
#endif
#endif
#if defined(HALVANE_XVFB_LEAK_CHECK)
#include <sanitizer/lsan_interface.h>
#endif

namespace HalvaneTests
{

class CXvfbServer
{
public:
    // Searches PATH like the shell would.
    static bool IsInstalled()
    {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= folders.size())
        {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::string candidate = folders.substr(start, end - start) + "/Xvfb";
            if (access(candidate.c_str(), X_OK) == 0)
            {
                return true;
            }
            start = end + 1;
        }
        return false;
    }

    CXvfbServer() = default;
    CXvfbServer(const CXvfbServer&) = delete;
    CXvfbServer& operator=(const CXvfbServer&) = delete;
    ~CXvfbServer() { Stop(); }

    // Starts the server and waits (bounded) for its display number.
    bool Start()
    {
        int fds[2];
        if (pipe(fds) != 0)
        {
            return false;
        }
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb",        "-displayfd", fd.c_str(), "-screen",  "0",
                              "1024x768x24", "-nolisten",  "tcp",      "-noreset", nullptr};
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0)
        {
            // The server ends with the test process, even one that crashed
            // or was killed by a time-out.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
            {
                _exit(1);
            }
            close(fds[0]);
            execvp("Xvfb", const_cast<char* const*>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (m_pid < 0)
        {
            close(fds[0]);
            m_pid = -1;
            return false;
        }
        std::string number;
        pollfd descriptor{fds[0], POLLIN, 0};
        // The server answers within a second or two; 30 s only bounds a hang.
        while (poll(&descriptor, 1, 30000) > 0)
        {
            char letter = 0;
            if (read(fds[0], &letter, 1) != 1 || letter == '\n')
            {
                break;
            }
            number.push_back(letter);
        }
        close(fds[0]);
        if (number.empty())
        {
            Stop();
            return false;
        }
        m_display = ":" + number;
        return true;
    }

    void Stop()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }

    const std::string& DisplayName() const { return m_display; }

private:
    pid_t m_pid = -1;
    std::string m_display;
};

// Starts the process's server before the first test and points DISPLAY at
// it; without Xvfb every test is skipped, saying why.
class CXvfbEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        if (!CXvfbServer::IsInstalled())
        {
            GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it): X11 cases skipped";
        }
        ASSERT_TRUE(m_server.Start()) << "Xvfb did not start";
        setenv("DISPLAY", m_server.DisplayName().c_str(), 1);
    }

    void TearDown() override
    {
#if defined(HALVANE_XVFB_LEAK_CHECK)
        // The leak check, which otherwise runs at exit, runs while the
        // process is still quiet: once the server is gone, the window back
        // end's reader and the GL driver's threads wind down on their own, and
        // the leak checker's tracer, stopping threads while they exit, has
        // been seen to crash the process.
        __lsan_do_leak_check();
#endif
        m_server.Stop();
    }

    static const char* Display() { return std::getenv("DISPLAY"); }

private:
    CXvfbServer m_server;
};

} // namespace HalvaneTests

// For ThreadSanitizer: Xlib (not instrumented) hands its display lock from
// thread to thread in ways the sanitizer cannot follow; Mesa's
// rasteriser (GLX cases) hands its buffers between its own threads unseen;
// cairo's caches, shared with a hosted plug-in's drawing thread, are guarded
// by cairo's own uninstrumented locks and atomics.
#define HALVANE_XVFB_TSAN_SUPPRESSIONS()                                                                               \
    extern "C" const char* __tsan_default_suppressions()                                                               \
    {                                                                                                                  \
        return "mutex:libX11.so\n"                                                                                     \
               "race:swrast_dri.so\n"                                                                                  \
               "race:libcairo.so\n";                                                                                   \
    }

// The main of an Xvfb test executable.
#define HALVANE_XVFB_TEST_MAIN()                                                                                       \
    HALVANE_XVFB_TSAN_SUPPRESSIONS()                                                                                   \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        ::testing::InitGoogleTest(&argc, argv);                                                                        \
        ::testing::AddGlobalTestEnvironment(new HalvaneTests::CXvfbEnvironment);                                       \
        return RUN_ALL_TESTS();                                                                                        \
    }
