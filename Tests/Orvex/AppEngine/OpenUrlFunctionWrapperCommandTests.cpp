/*
 * Checks which texts count as openable web addresses and what the command hands to xdg-open. The
 * fixture puts a recording program of that name first on PATH, so a test reads back the arguments
 * it was started with and no browser opens. The command is bound to a string parameter and reads
 * its text at each execution.
 */
#include "Orvex/AppEngine/COpenUrlFunctionWrapperCommand.h"

#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Support/RecordingProgram.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using Halvane::Testing::PathWithFirst;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Halvane::Testing::WaitForArguments;
using Halvane::Testing::WriteRecordingProgram;
using Orvex::AppEngine::COpenUrlFunctionWrapperCommand;
using Orvex::DataModel::Objects::CCaptureString;

TEST(OpenUrlTextTest, OnlyWebAddressesWithoutControlCharactersAreOpenable)
{
    struct SCase
    {
        const char* text;
        bool openable;
    };
    // The scheme matches in any letter case and needs at least one character after it. Spaces and
    // shell characters pass, while a newline, a tab or DEL anywhere refuses the text.
    const SCase cases[] = {
        {"https://example.org/a b", true},
        {"http://x", true},
        {"HTTPS://Example.org", true},
        {"hTtP://example.org/?q=$(rm -rf ~)", true},
        {"https://", false},
        {"http://", false},
        {"http:/example.org", false},
        {" https://example.org", false},
        {"https://example.org/\n--help", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {"file:///etc/passwd", false},
        {"/usr/bin/xterm", false},
        {"javascript:x", false},
        {"ftp://example.org", false},
        {"", false},
        {nullptr, false},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(COpenUrlFunctionWrapperCommand::IsOpenableUrl(c.text), c.openable)
            << (c.text != nullptr ? c.text : "(null)");
}

class OpenUrlCommandTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder has to exist before the program is written into it.
        std::filesystem::create_directory(m_temp / "bin");
        m_xdgOpen = WriteRecordingProgram(m_temp, "bin/xdg-open");
        m_environment.Set("PATH", PathWithFirst(m_temp / "bin"));
        command.Connect(url);
    }

    // Members are destroyed in reverse order, so the command goes before the string it is bound
    // to, and the folder goes last.
    ScopedTempFolder m_temp;
    ScopedEnvironment m_environment;
    std::string m_xdgOpen;
    CCaptureString url;
    COpenUrlFunctionWrapperCommand command;
};

TEST_F(OpenUrlCommandTest, OpensThePresentTextAsOneArgumentAtEachExecution)
{
    url.SetValue("https://example.org/a b");
    command.Execute();
    // One pair of angle brackets around the whole text shows that the space did not split it into
    // two arguments.
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "<https://example.org/a b>\n");
    // The quotes and $HOME come back unchanged, so no shell has expanded them.
    url.SetValue("http://example.org/'$HOME'");
    command.Execute();
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "<http://example.org/'$HOME'>\n");
}

TEST_F(OpenUrlCommandTest, RefusedTextsAndUnboundCommandsStartNothing)
{
    for (const char* text : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:x", "", "https://"})
    {
        url.SetValue(text);
        command.Execute();
    }
    // This text would be opened if the command were still bound, so the disconnect alone holds it
    // back.
    url.SetValue("https://example.org/after");
    command.Disconnect();
    command.Execute();
    COpenUrlFunctionWrapperCommand unbound;
    unbound.Execute();

    // The first record is the marker: nothing ran before it.
    command.Connect(url);
    command.Execute();
    EXPECT_EQ(WaitForArguments(m_xdgOpen), "<https://example.org/after>\n");
}

} // namespace
