// The program under test, and what it leaves in its home.
#pragma once

#include "Filters/AppEndToEnd/Waiting.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace HalvaneEndToEnd
{

// The value of an attribute of the settings' element, "" without it.
inline std::string AttributeOf(const std::string& xml, const std::string& name)
{
    const std::string key = " " + name + "=\"";
    const std::size_t at = xml.find(key);
    if (at == std::string::npos)
        return std::string();
    const std::size_t from = at + key.size();
    const std::size_t to = xml.find('"', from);
    return to == std::string::npos ? std::string() : xml.substr(from, to - from);
}

// Halvane from the build folder, in a home of the test's own (its settings,
// documents and temporary files), stopped by pid.
class CProgram
{
public:
    explicit CProgram(const Halvane::Testing::ScopedTempFolder& home)
    {
        m_environment.Set("HOME", home / "home");
        m_environment.Set("XDG_CONFIG_HOME", home / "config");
        m_environment.Set("TMPDIR", home.Text());
        m_environment.Unset("HALVANE_WINDOW_BACKEND");
        std::filesystem::create_directories(home / "home");
        // Under the sanitizers: what the system libraries keep to the end
        // (fontconfig's caches, PortMidi's device name, AngelScript's
        // thread data) is theirs; any other leak still fails the exit.
        home.WriteFile("leaks.supp",
                       "leak:libfontconfig.so\nleak:libportmidi.so\nleak:asCThreadManager::GetLocalData\n");
        m_environment.Set("LSAN_OPTIONS", "suppressions=" + (home / "leaks.supp"));
        const std::string errors = home / "program-errors.txt";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const char* argv[] = {HALVANE_PROGRAM, nullptr};
        if (posix_spawn(&m_pid, HALVANE_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CProgram()
    {
        if (m_pid > 0)
        {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    CProgram(const CProgram&) = delete;
    CProgram& operator=(const CProgram&) = delete;

    bool Started() const { return m_pid > 0; }
    bool Running() { return m_pid > 0 && waitpid(m_pid, &m_status, WNOHANG) == 0; }
    // The exit code once it ended within the limit; nothing otherwise.
    std::optional<int> WaitExit(std::chrono::milliseconds limit)
    {
        if (m_pid <= 0)
            return std::nullopt;
        std::optional<int> code;
        WaitFor(
            [&] {
                if (waitpid(m_pid, &m_status, WNOHANG) != m_pid)
                    return false;
                m_pid = -1;
                code = WIFEXITED(m_status) ? WEXITSTATUS(m_status) : 128 + WTERMSIG(m_status);
                return true;
            },
            limit);
        return code;
    }

private:
    Halvane::Testing::ScopedEnvironment m_environment;
    pid_t m_pid = -1;
    int m_status = 0;
};

// Where the program keeps its audio set-up in that home.
inline std::string SetupFile(const Halvane::Testing::ScopedTempFolder& home)
{
    return home / "config/Halvane/Halvane/audio-midi-setup.xml";
}

} // namespace HalvaneEndToEnd
