#include "GUIActionTestSupport.h"

#include "Orvex/AppEngine/GUIActions/COpenDirectoryAction.h"
#include "Orvex/AppEngine/GUIActions/COpenURLAction.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Support/RecordingProgram.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{

using namespace Orvex::AppEngine::GUIActions;
using Halvane::Testing::PathWithFirst;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;
using Halvane::Testing::WaitForArguments;
using Halvane::Testing::WriteRecordingProgram;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;

// A recording xdg-open first on the PATH and a recording application; the
// model holds a url string, an application string and a root index.
class ShellActionTest : public OrvexTest::GUIActionTest
{
protected:
    void SetUp() override
    {
        GUIActionTest::SetUp();
        std::filesystem::create_directories(temp.Path() / "bin");
        std::filesystem::create_directories(temp.Path() / "A" / "docs");
        temp.WriteFile("A/docs/read.txt", "text");
        xdgOpen = WriteRecordingProgram(temp, "bin/xdg-open");
        application = WriteRecordingProgram(temp, "bin/app");
        environment.Set("PATH", PathWithFirst(temp / "bin"));
        model.Add("url", url);
        model.Add("application", applicationString);
    }

    // Runs a valid open after a refused one: the next record must be the
    // valid one's. A refused target that did start a program shows here
    // unless its run finishes after the valid one's, so each refused target
    // is followed by its own check.
    void ExpectNothingOpenedBefore(Orvex::AppEngine::ICustomAction& valid, const std::string& program,
                                   const std::string& arguments)
    {
        valid.Execute();
        EXPECT_EQ(WaitForArguments(program), arguments);
    }

    ScopedTempFolder temp;
    ScopedEnvironment environment;
    std::string xdgOpen;
    std::string application;
    CCaptureString url;
    CCaptureString applicationString;
};

TEST_F(ShellActionTest, OnlyAddressesAndExistingPathsAreOpenable)
{
    struct Row
    {
        std::string target;
        bool openable;
    };
    const Row rows[] = {
        {"https://x.org/a b", true},
        {"HTTP://x.org", true},
        {"file:///tmp", true},
        {temp / "A/docs/read.txt", true},
        {temp / "A/docs", true},
        {temp / "A/missing.txt", false},
        {"https://", false},
        {"javascript:x", false},
        {"-x", false},
        {"--help", false},
        {"https://x.org/\n--help", false},
        {"https://x.org/\x7f", false},
        {"", false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(COpenURLAction::IsOpenableTarget(row.target.c_str()), row.openable) << row.target;
    EXPECT_FALSE(COpenURLAction::IsOpenableTarget(nullptr));
}

TEST_F(ShellActionTest, ApplicationWithoutUrlStartsWithoutAnArgument)
{
    auto action = Make(COpenURLActionFactory(), {{"application", application.c_str()}});
    action->Execute();
    EXPECT_EQ(WaitForArguments(application), "");
}

TEST_F(ShellActionTest, UrlReachesTheApplicationAsOneArgument)
{
    auto action = Make(COpenURLActionFactory(), {{"application", application.c_str()}, {"url_string_id", "url"}});
    url.SetValue("https://x.org/a b");
    action->Execute();
    EXPECT_EQ(WaitForArguments(application), "<https://x.org/a b>\n");
}

TEST_F(ShellActionTest, RefusedTargetsOpenNothing)
{
    auto action = Make(COpenURLActionFactory(), {{"url_string_id", "url"}});
    auto valid = Make(COpenURLActionFactory(), {{"url", "https://x.org/ok"}});
    for (const char* refused : {"-x", "javascript:x", "https://x.org/\n--help", "/no/such/file"})
    {
        url.SetValue(refused);
        action->Execute();
        ExpectNothingOpenedBefore(*valid, xdgOpen, "<https://x.org/ok>\n");
    }
}

TEST_F(ShellActionTest, ModelStringNeverChoosesTheProgram)
{
    // The application string names the recording application: it is looked
    // up but never started, the desktop opens the address.
    applicationString.SetValue(application.c_str());
    auto action = Make(COpenURLActionFactory(), {{"url", "https://x.org/"}, {"application_string_id", "application"}});
    action->Execute();
    EXPECT_EQ(WaitForArguments(xdgOpen), "<https://x.org/>\n");
    auto direct = Make(COpenURLActionFactory(), {{"application", application.c_str()}});
    ExpectNothingOpenedBefore(*direct, application, "");
}

TEST_F(ShellActionTest, WithRootFoldersTheUrlIsAPathResolvedAgainstThem)
{
    CCaptureParam root;
    root.GetEditableInfo().SetMin(-1.0);
    root.GetEditableInfo().SetMax(5.0);
    root.SetValue(1.0);
    model.Add("root", root);
    const std::string roots = (temp / "missing") + ";" + (temp / "A");
    auto action = Make(COpenURLActionFactory(),
                       {{"url", "docs\\read.txt"}, {"root_path", roots.c_str()}, {"root_path_index_param_id", "root"}});
    action->Execute();
    EXPECT_EQ(WaitForArguments(xdgOpen), "<" + (temp / "A/docs/read.txt") + ">\n");
}

TEST_F(ShellActionTest, OpenDirectoryOpensTheFolderOfAFile)
{
    struct Row
    {
        std::string path;
        std::string opened;
    };
    const Row rows[] = {
        {temp / "A/docs/read.txt", temp / "A/docs"},
        {temp / "A/docs/", temp / "A/docs"},
        {"docs/read.txt", temp / "A/docs"},
    };
    const std::string roots = temp / "A";
    auto action = Make(COpenDirectoryActionFactory(), {{"url_string_id", "url"}, {"root_path", roots.c_str()}});
    for (const Row& row : rows)
    {
        url.SetValue(row.path.c_str());
        action->Execute();
        EXPECT_EQ(WaitForArguments(xdgOpen), "<" + row.opened + ">\n") << row.path;
    }
}

TEST_F(ShellActionTest, OpenDirectoryOpensOnlyAnExistingFolder)
{
    auto action = Make(COpenDirectoryActionFactory(), {{"url_string_id", "url"}});
    auto valid = Make(COpenDirectoryActionFactory(), {{"url", temp.Text().c_str()}});
    for (const char* refused : {"", "/no/such/folder/file", "https://x.org/a"})
    {
        url.SetValue(refused);
        action->Execute();
        ExpectNothingOpenedBefore(*valid, xdgOpen, "<" + temp.Text() + ">\n");
    }
}

TEST_F(ShellActionTest, ShellActionsConnectEvenWhenIdsAreUnresolved)
{
    CCaptureParam number;
    model.Add("number", number);
    bool connected = false;
    Make(COpenURLActionFactory(),
         {{"url_string_id", "p"}, {"application_string_id", "url"}, {"root_path_index_param_id", "url"}}, &connected);
    EXPECT_TRUE(connected);
    Make(COpenDirectoryActionFactory(), {{"url_string_id", "number"}}, &connected);
    EXPECT_TRUE(connected);
    EXPECT_EQ(OrvexTest::LogTexts(log),
              (std::vector<std::string>{"p: Unknown identifier (object does not exist).",
                                        "url: Unknown parameter identifier (wrong object type).",
                                        "number: Unknown string identifier (wrong object type)."}));
}

} // namespace
