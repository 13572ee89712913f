// The release program on a bench's X display: started with settings and
// documents folders of its own, its first-run question answered "no", its
// window found; ended by its pid.
#pragma once

#include "Platform/Windowing/X11/XlibIncludes.h"

// The XTest header's declarations use these two words as Xlib's macros for int. They exist for
// that include alone, so later code can use them as ordinary names.
#define Bool int
#define Status int
#include <X11/extensions/XTest.h>
#undef Bool
#undef Status

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace HalvaneBench
{

struct ScreenArea
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

constexpr std::chrono::seconds kProgramStartPatience{30};

inline std::string WindowName(::Display* display, ::Window window)
{
    char* name = nullptr;
    std::string result;
    // Xlib allocates the name, so it is copied and freed here. A window without a name gives an
    // empty string.
    if (XFetchName(display, window, &name) && name != nullptr)
    {
        result = name;
        XFree(name);
    }
    return result;
}

// A viewable top-level window of that name, 0 when none.
inline ::Window FindTopLevel(::Display* display, const char* name, ScreenArea* area = nullptr)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned count = 0;
    ::Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    {
        return 0;
    }
    // Only direct children of the root are looked at, so their x and y are already screen
    // coordinates. The first match ends the search.
    for (unsigned index = 0; index < count && found == 0; ++index)
    {
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, children[index], &attributes) && attributes.map_state == IsViewable &&
            WindowName(display, children[index]) == name)
        {
            found = children[index];
            if (area != nullptr)
            {
                *area = ScreenArea{attributes.x, attributes.y, attributes.width, attributes.height};
            }
        }
    }
    XFree(children);
    return found;
}

// The release program, started on the bench's display with settings and
// documents folders of its own; its first-run question is answered "no".
class RunningProgram
{
public:
    // Blocks until the window is ready or the patience runs out. A failure at any step just leaves
    // IsShown() false, so callers check that before they use Area().
    explicit RunningProgram(::Display* display)
    {
        char self[PATH_MAX] = {};
        // readlink writes no terminator; the string below is built from the returned length.
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0)
        {
            return;
        }
        std::string folder(self, static_cast<std::size_t>(length));
        // A bench at /build/bench/run gives the folder /build/bench and the program
        // /build/bench/../Halvane.
        folder = folder.substr(0, folder.rfind('/'));
        const std::string program = folder + "/../Halvane";
        char temporary[] = "/tmp/halvane-uncover-XXXXXX";
        if (mkdtemp(temporary) == nullptr)
        {
            return;
        }
        // Set only once the folder exists: the destructor takes a non-empty name as a folder to
        // delete.
        m_folder = temporary;
        std::vector<std::string> environment;
        for (char** entry = environ; *entry != nullptr; ++entry)
        {
            // The lengths 16 and 18 include the equals sign, so only these exact variables match.
            // Inherited values are dropped to leave one entry for each name.
            if (std::strncmp(*entry, "XDG_CONFIG_HOME=", 16) != 0 && std::strncmp(*entry, "XDG_DOCUMENTS_DIR=", 18) != 0)
            {
                environment.emplace_back(*entry);
            }
        }
        environment.push_back("XDG_CONFIG_HOME=" + m_folder);
        environment.push_back("XDG_DOCUMENTS_DIR=" + m_folder);
        std::vector<char*> envp;
        // Pointers are taken only after the last push_back, as a growing `environment` would move
        // its strings and leave earlier pointers dangling.
        for (std::string& entry : environment)
        {
            envp.push_back(entry.data());
        }
        envp.push_back(nullptr);
        std::string name = program;
        char* argv[] = {name.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data()) != 0)
        {
            // The pid is not specified after a failed spawn; 0 keeps the destructor from
            // signalling some other process.
            m_pid = 0;
        }
        posix_spawn_file_actions_destroy(&actions);
        if (m_pid == 0)
        {
            return;
        }
        const std::chrono::steady_clock::time_point limit = std::chrono::steady_clock::now() + kProgramStartPatience;
        while (std::chrono::steady_clock::now() < limit && m_window == 0)
        {
            // The question comes over the window: answered before measuring.
            if (const ::Window box = FindTopLevel(display, "Configure Audio Interface?"))
            {
                // Fake keys go to the window that has the focus, so the question gets it before
                // Escape is pressed and released.
                XSetInputFocus(display, box, RevertToParent, CurrentTime);
                const KeyCode escape = XKeysymToKeycode(display, XK_Escape);
                XTestFakeKeyEvent(display, escape, True, CurrentTime);
                XTestFakeKeyEvent(display, escape, False, CurrentTime);
                XSync(display, False);
            }
            else if (const ::Window window = FindTopLevel(display, "Halvane", &m_area))
            {
                // Shown and asked nothing (any more): measured from now.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                // The question may appear during the half second's wait. Then m_window stays 0 and
                // the next turn of the loop answers it; m_area is filled by then, but counts only
                // once m_window is set.
                if (FindTopLevel(display, "Configure Audio Interface?") == 0)
                {
                    m_window = window;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    ~RunningProgram()
    {
        if (m_pid > 0)
        {
            // The wait reaps the child and makes sure it has ended before its folder is removed,
            // so it can't write there during the removal.
            kill(m_pid, SIGTERM);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
        if (!m_folder.empty())
        {
            const std::string command = m_folder;
            char* argv[] = {const_cast<char*>("rm"), const_cast<char*>("-rf"), const_cast<char*>(command.c_str()),
                            nullptr};
            pid_t remover = 0;
            // Runs rm without a shell, so the path reaches it as a single argument with nothing
            // expanded.
            if (posix_spawnp(&remover, "rm", nullptr, nullptr, argv, environ) == 0)
            {
                int status = 0;
                waitpid(remover, &status, 0);
            }
        }
    }
    // A copy would signal the same pid and delete the same folder a second time.
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool IsShown() const { return m_window != 0; }
    pid_t Pid() const { return m_pid; }
    const ScreenArea& Area() const { return m_area; }

private:
    pid_t m_pid = 0;
    std::string m_folder;
    ::Window m_window = 0;
    ScreenArea m_area;
};

} // namespace HalvaneBench
