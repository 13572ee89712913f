// The Halvane program itself, started from the build folder.
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace
{

// The environment without the variables named.
std::vector<std::string> EnvironmentWithout(const std::vector<std::string>& names)
{
    std::vector<std::string> kept;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text(*entry);
        bool dropped = false;
        // The "=" is part of the match, so "DISPLAY" drops "DISPLAY=:0" but keeps a longer name
        // such as "DISPLAY_SIZE=1". Searching backwards from position 0 tests only the start of
        // the entry.
        for (const std::string& name : names)
            dropped = dropped || text.rfind(name + "=", 0) == 0;
        if (!dropped)
            kept.push_back(text);
    }
    return kept;
}

TEST(HalvaneProgram, WithoutADisplayItSaysSoAndExitsWithOne)
{
    const Halvane::Testing::ScopedTempFolder temp;
    const std::string errors = temp / "stderr.txt";
    std::vector<std::string> environment = EnvironmentWithout({"DISPLAY", "HALVANE_WINDOW_BACKEND", "HOME",
                                                               "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"});
    // The inherited HOME was dropped above, so this is the only one the child sees.
    environment.push_back("HOME=" + temp.Text());
    // These pointers lead into the strings of environment, which must not change or grow until the
    // spawn is done.
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const char* argv[] = {HALVANE_PROGRAM, nullptr};
    pid_t child = -1;
    ASSERT_EQ(posix_spawn(&child, HALVANE_PROGRAM, &actions, nullptr, const_cast<char* const*>(argv), envp.data()), 0);
    posix_spawn_file_actions_destroy(&actions);

    int status = 0;
    pid_t ended = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With WNOHANG, waitpid gives 0 while the child runs, its pid once it has ended and -1 on an
    // error; the last two both end the loop.
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0)
    {
        kill(child, SIGKILL);
        // Collects the killed child, so that no zombie stays behind.
        waitpid(child, &status, 0);
        FAIL() << "Halvane still ran after 20 s";
    }
    // The exit code below has a meaning only after a normal exit, not after a signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream in(errors);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Halvane: cannot open the X display (DISPLAY is not set or not reachable)\n");
}

} // namespace
