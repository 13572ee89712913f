/*
 * Runs real shell commands and checks the exit code, the captured output and the descriptors left
 * behind. The output string is optional, so several cases run both with and without one. The tests
 * read /proc/self/fd, in this process and in the child, to see which pipe ends are open.
 */
#include "Platform/OS/ShellCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using Platform::OS::RunShellCommand;

// The iterator's own descriptor is counted too. It is there in both counts, so comparing them
// still holds.
int OpenDescriptorCount()
{
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
    {
        (void)entry;
        ++count;
    }
    return count;
}

TEST(ShellCommandTest, ReturnsTheExitCode)
{
    struct Case
    {
        const char* command;
        int code;
    };
    const Case cases[] = {{"exit 3", 3}, {"true", 0}, {"false", 1}, {nullptr, 0}, {"exit 255", 255}};
    for (const Case& c : cases)
        EXPECT_EQ(RunShellCommand(c.command, nullptr), c.code) << (c.command ? c.command : "(null)");
}

TEST(ShellCommandTest, CapturesStandardOutputAndErrorInOneString)
{
    // The old text must be replaced, not added to.
    std::string output = "old";
    EXPECT_EQ(RunShellCommand("echo o; echo e >&2; exit 2", &output), 2);
    EXPECT_EQ(output, "o\ne\n");
}

TEST(ShellCommandTest, LargeOutputArrivesWhole)
{
    std::string output;
    // This is more than a Linux pipe holds by default, so the output has to be read while the
    // command runs; waiting for its end first would block both sides.
    EXPECT_EQ(RunShellCommand("head -c 204800 /dev/zero | tr '\\0' x", &output), 0);
    EXPECT_EQ(output, std::string(204800, 'x'));
}

TEST(ShellCommandTest, StandardInputEndsAtOnce)
{
    std::string output;
    EXPECT_EQ(RunShellCommand("cat; echo done", &output), 0);
    EXPECT_EQ(output, "done\n");
    EXPECT_EQ(RunShellCommand("cat", nullptr), 0);
}

TEST(ShellCommandTest, ASignalledCommandReportsFailure)
{
    std::string output;
    // $$ is the shell's own process id, so the shell is killed and has no exit code to return.
    EXPECT_EQ(RunShellCommand("kill -9 $$", &output), -1);
    EXPECT_EQ(RunShellCommand("kill -9 $$", nullptr), -1);
}

TEST(ShellCommandTest, LeavesNoDescriptorOpen)
{
    const int before = OpenDescriptorCount();
    std::string output;
    // The remainders by 2 and 3 combine both commands with and without capture.
    for (int i = 0; i < 100; ++i)
        RunShellCommand(i % 2 == 0 ? "echo x" : "exit 1", i % 3 == 0 ? nullptr : &output);
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(ShellCommandTest, TheChildHoldsNoEndOfItsPipeButItsOutputs)
{
    // A read end left open in the child (or in its siblings) would keep the
    // pipe alive after the command ended.
    std::string output;
    ASSERT_EQ(RunShellCommand("ls -l /proc/self/fd", &output), 0);
    const std::size_t first = output.find(" 1 -> pipe:[");
    ASSERT_NE(first, std::string::npos) << output;
    // Skips " 1 -> " to reach "pipe:[", so ourPipe becomes text such as "pipe:[123]".
    const std::size_t start = first + 6;
    const std::string ourPipe = output.substr(start, output.find(']', start) + 1 - start);
    std::size_t ends = 0;
    for (std::size_t at = output.find(ourPipe); at != std::string::npos; at = output.find(ourPipe, at + 1))
        ++ends;
    // Standard output and standard error are the two.
    EXPECT_EQ(ends, 2u) << output;
}

} // namespace
