#include "Platform/OS/ShellOpen.h"

#include "Platform/OS/SpawnAttributes.h"

#include <algorithm>
#include <mutex>

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace Platform::OS
{

namespace
{

// Children started here and not yet reaped. They are collected without
// blocking at the next start rather than by a waiting thread, which could
// outlive a plug-in that is unloaded while a child still runs.
std::mutex g_childrenMutex;
std::vector<pid_t> g_children;

void ReapFinishedChildren()
{
    g_children.erase(std::remove_if(g_children.begin(), g_children.end(),
                                    [](pid_t child) {
                                        int status = 0;
                                        const pid_t result = ::waitpid(child, &status, WNOHANG);
                                        // 0: still running. -1: no longer ours
                                        // to wait for (reaped elsewhere).
                                        return result != 0;
                                    }),
                     g_children.end());
}

} // namespace

bool StartProgram(const std::string& program, const std::vector<std::string>& arguments)
{
    if (program.empty())
        return false;

    std::vector<std::string> texts;
    texts.reserve(arguments.size() + 1);
    texts.push_back(program);
    texts.insert(texts.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(texts.size() + 1);
    for (std::string& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    const SpawnAttributes attributes;
    std::lock_guard<std::mutex> lock(g_childrenMutex);
    ReapFinishedChildren();
    pid_t child = 0;
    if (::posix_spawnp(&child, program.c_str(), nullptr, attributes.Get(), argv.data(), environ) != 0)
        return false;
    g_children.push_back(child);
    return true;
}

bool OpenWithDesktop(const std::string& target)
{
    if (target.empty())
        return false;
    return StartProgram("xdg-open", {target[0] == '-' ? "./" + target : target});
}

} // namespace Platform::OS
