/*
 * Tests a log that keeps messages in memory and reports on a skin load, either in a message box or
 * in a text file. The worst type present picks the report: errors first, then warnings if they are
 * wanted, then plain information. Reporting can also change the log, since a load without errors
 * may add a success line. A recording service stands in for the real box, and it must be installed
 * before a report and removed afterwards because it is process-wide state.
 */
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::CoreUtilities
{
namespace
{

using Halvane::Testing::ReadWholeFile;
using Halvane::Testing::ScopedTempFolder;

// Holds copies of the texts, because the pointers passed to ShowMessage need not stay valid after
// the call.
struct ShownBox
{
    MessageBoxKind kind;
    std::uint64_t parent;
    std::string text;
    std::string title;
};

class RecordingService : public IMessageBoxService
{
public:
    void ShowMessage(MessageBoxKind kind, std::uint64_t parentWindow, const char* text, const char* title) override
    {
        shown.push_back({kind, parentWindow, text, title});
    }
    std::vector<ShownBox> shown;
};

// Installs the recording service for one test and puts the earlier one back. Without that, the
// global pointer would still refer to `m_service` after the fixture is destroyed.
class CMemMessageLogTest : public ::testing::Test
{
protected:
    void SetUp() override { m_previous = SetMessageBoxService(&m_service); }
    void TearDown() override { SetMessageBoxService(m_previous); }

    // The one box shown; fails the test when there is not exactly one.
    const ShownBox& OnlyBox()
    {
        // Static, so the returned reference stays valid when no box was shown and the test can go
        // on to fail on the text instead of reading an empty vector.
        static const ShownBox none{MessageBoxKind::Information, 0, "<no box>", "<no box>"};
        EXPECT_EQ(m_service.shown.size(), 1u);
        return m_service.shown.empty() ? none : m_service.shown.front();
    }

    RecordingService m_service;
    IMessageBoxService* m_previous = nullptr;
    CMemMessageLog m_log;
};

// Builds the expected list of a box. The type word comes before the prefix: Lines("e", "error: ",
// 0, 2) gives "\n- error: e0\n- error: e1".
std::string Lines(const char* prefix, const char* word, int first, int count)
{
    std::string text;
    for (int i = first; i < first + count; ++i)
        text += std::string("\n- ") + word + prefix + std::to_string(i);
    return text;
}

const char kClosing[] = "\nToo many messages emitted, stopping now.";

TEST_F(CMemMessageLogTest, CountsRemovesAndClears)
{
    m_log.LogMessage(0, "e1", 0);
    m_log.LogMessage(1, "w1", 3);
    m_log.LogMessage(0, "e2", 0);
    m_log.LogMessage(2, nullptr, 0);
    m_log.LogMessage(5, "other", 0);
    EXPECT_EQ(m_log.CountMessages(0), 2);
    EXPECT_EQ(m_log.CountMessages(1), 1);
    EXPECT_EQ(m_log.CountMessages(2), 1);
    EXPECT_EQ(m_log.CountMessages(5), 1);
    EXPECT_EQ(m_log.CountAllMessages(), 5);
    // Index 3 is the message logged with a null text, which is stored as an empty one.
    EXPECT_STREQ(m_log.GetMessageText(3), "");

    // Takes out both errors and closes the gaps, so the other three keep their order and move to
    // indexes 0 to 2.
    m_log.RemoveMessages(0);
    ASSERT_EQ(m_log.GetMessageCount(), 3);
    EXPECT_STREQ(m_log.GetMessageText(0), "w1");
    EXPECT_EQ(m_log.GetMessageType(1), 2);
    EXPECT_STREQ(m_log.GetMessageText(2), "other");
    // With three entries left, 3 is just past the end; a bad index gives type -1 or an empty text.
    EXPECT_EQ(m_log.GetMessageType(3), -1);
    EXPECT_STREQ(m_log.GetMessageText(-1), "");

    m_log.Clear();
    EXPECT_EQ(m_log.CountAllMessages(), 0);
}

TEST_F(CMemMessageLogTest, MessagesAboveTheMaximumLevelAreDropped)
{
    EXPECT_EQ(m_log.GetMaxLevel(), ~0u);
    m_log.LogMessage(0, "very detailed", ~0u);
    EXPECT_EQ(m_log.CountMessages(0), 1) << "nothing is dropped at construction";

    // Lowering the maximum erases nothing, but the counts skip entries above it. Of the messages
    // logged next, level 1 equals the maximum and is kept while level 2 is dropped, so two are
    // stored and one is counted.
    m_log.SetMaxLevel(1);
    EXPECT_EQ(m_log.CountMessages(0), 0) << "kept, but above the new maximum";
    m_log.LogMessage(0, "level 1", 1);
    m_log.LogMessage(0, "level 2", 2);
    EXPECT_EQ(m_log.GetMessageCount(), 2);
    EXPECT_EQ(m_log.CountMessages(0), 1);
    EXPECT_EQ(m_log.CountAllMessages(), 1);
}

// The box lists e0 to e99 and then the closing line in place of the other fifty. The title names
// the file without its folder.
TEST_F(CMemMessageLogTest, AHundredAndFiftyErrorsShowAHundredLinesAndTheClosingLine)
{
    for (int i = 0; i < 150; ++i)
        m_log.LogMessage(0, ("e" + std::to_string(i)).c_str(), 0);
    m_log.ReportSkinLoading(42, true, true, "/skins/main.xml");

    const ShownBox& box = OnlyBox();
    EXPECT_EQ(box.kind, MessageBoxKind::Error);
    EXPECT_EQ(box.title, "VELUM Loading Error");
    EXPECT_EQ(box.parent, 42u);
    EXPECT_EQ(box.text, "There were errors while loading main.xml:" + Lines("e", "error: ", 0, 100) + kClosing);
}

// The five information entries wouldn't be listed anyway, as information isn't asked for. The
// closing line still appears, so it depends on entries left in the log after the hundredth line,
// not on whether they would be shown.
TEST_F(CMemMessageLogTest, TheClosingLineAppearsWhenUnlistedEntriesRemain)
{
    for (int i = 0; i < 100; ++i)
        m_log.LogMessage(0, ("e" + std::to_string(i)).c_str(), 0);
    for (int i = 0; i < 5; ++i)
        m_log.LogMessage(2, "info", 0);
    m_log.ReportSkinLoading(0, true, false, "main.xml");
    EXPECT_EQ(OnlyBox().text, "There were errors while loading main.xml:" + Lines("e", "error: ", 0, 100) + kClosing);
}

TEST_F(CMemMessageLogTest, ExactlyAHundredErrorsGetNoClosingLine)
{
    for (int i = 0; i < 100; ++i)
        m_log.LogMessage(0, ("e" + std::to_string(i)).c_str(), 0);
    m_log.ReportSkinLoading(0, true, true, "main.xml");
    EXPECT_EQ(OnlyBox().text, "There were errors while loading main.xml:" + Lines("e", "error: ", 0, 100));
}

// Errors are listed whatever the flags say; the flags only add the other two types. Lines follow
// the order of logging, not severity, and the unknown type 7 is left out even with both flags set.
TEST_F(CMemMessageLogTest, TheErrorReportListsWarningsAndInformationOnlyWhenAsked)
{
    struct Case
    {
        bool warnings;
        bool information;
        std::string listed;
    };
    const Case cases[] = {
        {false, false, "\n- error: bad"},
        {true, false, "\n- warning: odd\n- error: bad"},
        {false, true, "\n- error: bad\n- info: note"},
        {true, true, "\n- warning: odd\n- error: bad\n- info: note"},
    };
    for (const Case& c : cases)
    {
        // A new log for each case keeps the final count at its own four messages.
        CMemMessageLog log;
        log.LogMessage(1, "odd", 0);
        log.LogMessage(0, "bad", 0);
        log.LogMessage(7, "unknown type", 0);
        log.LogMessage(2, "note", 0);
        m_service.shown.clear();
        log.ReportSkinLoading(0, c.warnings, c.information, "/a/b/skin.xml");
        EXPECT_EQ(OnlyBox().text, "There were errors while loading skin.xml:" + c.listed);
        EXPECT_EQ(log.GetMessageCount(), 4) << "no success line after errors";
    }
}

TEST_F(CMemMessageLogTest, AWarningReportListsWarningsAndInformationWhenAsked)
{
    m_log.LogMessage(2, "note", 0);
    m_log.LogMessage(1, "odd", 0);
    m_log.ReportSkinLoading(9, true, true, "skin.xml");
    const ShownBox& box = OnlyBox();
    EXPECT_EQ(box.kind, MessageBoxKind::Warning);
    EXPECT_EQ(box.title, "VELUM Warning");
    // No success line is listed here, although information was asked for.
    EXPECT_EQ(box.text, "There were warnings while loading skin.xml:\n- info: note\n- warning: odd");

    m_service.shown.clear();
    m_log.ReportSkinLoading(9, true, false, "skin.xml");
    EXPECT_EQ(OnlyBox().text, "There were warnings while loading skin.xml:\n- warning: odd");
}

// Unwanted warnings don't count as a reason for a box. The load is treated as a success, which is
// added as an information message after the warning.
TEST_F(CMemMessageLogTest, WarningsWithoutShowWarningsShowNothingAndRecordSuccess)
{
    m_log.LogMessage(1, "odd", 0);
    m_log.ReportSkinLoading(0, false, false, "skin.xml");
    EXPECT_TRUE(m_service.shown.empty());
    ASSERT_EQ(m_log.GetMessageCount(), 2);
    EXPECT_EQ(m_log.GetMessageType(1), 2);
    EXPECT_STREQ(m_log.GetMessageText(1), "Skin loading successful");
}

// The success line is added before the list is built, so it appears as the last entry. The warning
// is left out because warnings aren't wanted.
TEST_F(CMemMessageLogTest, TheInformationReportListsInformationWithoutTypeWordsAndTheSuccessLine)
{
    m_log.LogMessage(2, "loaded 3 images", 0);
    m_log.LogMessage(1, "odd", 0);
    m_log.ReportSkinLoading(0, false, true, "/skins/x.xml");
    const ShownBox& box = OnlyBox();
    EXPECT_EQ(box.kind, MessageBoxKind::Information);
    EXPECT_EQ(box.title, "VELUM Info");
    EXPECT_EQ(box.text, "Information logged while loading x.xml:\n- loaded 3 images\n- Skin loading successful");
}

// The success line comes after the 120 messages and so falls among those cut off.
TEST_F(CMemMessageLogTest, TheInformationReportIsLimitedToo)
{
    for (int i = 0; i < 120; ++i)
        m_log.LogMessage(2, ("i" + std::to_string(i)).c_str(), 0);
    m_log.ReportSkinLoading(0, true, true, "x.xml");
    EXPECT_EQ(OnlyBox().text, "Information logged while loading x.xml:" + Lines("i", "", 0, 100) + kClosing);
}

TEST_F(CMemMessageLogTest, APathWithoutFileNameIsCalledTheSkin)
{
    m_log.LogMessage(0, "bad", 0);
    const char* const paths[] = {"", "/", nullptr};
    // The same log is reported three times, and each call shows its own box, even with both flags
    // off, because there is an error.
    for (const char* path : paths)
        m_log.ReportSkinLoading(0, false, false, path);
    ASSERT_EQ(m_service.shown.size(), 3u);
    for (const ShownBox& box : m_service.shown)
        EXPECT_EQ(box.text, "There were errors while loading the skin:\n- error: bad");
}

TEST_F(CMemMessageLogTest, MessagesAboveTheMaximumLevelStayOutOfTheReport)
{
    m_log.LogMessage(0, "shown", 0);
    m_log.LogMessage(0, "hidden", 5);
    // Lowered after both messages were stored, so the report itself has to filter by level.
    m_log.SetMaxLevel(1);
    m_log.ReportSkinLoading(0, true, true, "x.xml");
    EXPECT_EQ(OnlyBox().text, "There were errors while loading x.xml:\n- error: shown");
}

// Removing the service turns off the boxes only. The clean log still gets its success message, so
// that record doesn't depend on showing anything.
TEST_F(CMemMessageLogTest, WithoutAServiceNothingIsShownButSuccessIsLogged)
{
    SetMessageBoxService(nullptr);
    m_log.LogMessage(0, "bad", 0);
    m_log.ReportSkinLoading(0, true, true, "x.xml");
    CMemMessageLog clean;
    clean.ReportSkinLoading(0, true, true, "x.xml");
    EXPECT_TRUE(m_service.shown.empty());
    EXPECT_EQ(clean.CountMessages(2), 1);
}

// Adds a temporary folder for the file form of the report. Each Write goes to the same path, so a
// second call in a test also shows that the earlier content is replaced.
class LoadingReportFileTest : public CMemMessageLogTest
{
protected:
    std::string Write(bool showWarnings, bool showInformation, const char* skinPath)
    {
        const std::string path = m_temp / "report.txt";
        EXPECT_TRUE(m_log.WriteLoadingReport(path.c_str(), showWarnings, showInformation, skinPath));
        return ReadWholeFile(path);
    }

    ScopedTempFolder m_temp;
};

// Unlike the box, the file has no limit of a hundred, no type words and no regard for the flags
// once there is an error: the warning and the note are written with both flags off.
TEST_F(LoadingReportFileTest, AfterErrorsEveryMessageIsWrittenWithoutLimit)
{
    m_log.LogMessage(1, "odd", 0);
    for (int i = 0; i < 150; ++i)
        m_log.LogMessage(0, ("e" + std::to_string(i)).c_str(), 0);
    m_log.LogMessage(2, "note", 0);
    std::string expected = "There were errors while loading main.xml:\nodd\n";
    for (int i = 0; i < 150; ++i)
        expected += "e" + std::to_string(i) + "\n";
    expected += "note\n";
    EXPECT_EQ(Write(false, false, "/skins/main.xml"), expected);
    EXPECT_TRUE(m_service.shown.empty()) << "the file report shows no box";
}

// The error report in a file uses its own fallback name; the warning report below falls back to
// "the skin" as the box does.
TEST_F(LoadingReportFileTest, APathWithoutFileNameIsCalledTheVelumFile)
{
    m_log.LogMessage(0, "bad", 0);
    EXPECT_EQ(Write(true, true, "/"), "There were errors while loading the VELUM file:\nbad\n");
}

// The note is written although information is switched off. Only the entry of the other type is
// left out.
TEST_F(LoadingReportFileTest, AfterWarningsWarningsAndInformationAreWritten)
{
    m_log.LogMessage(2, "note", 0);
    m_log.LogMessage(1, "odd", 0);
    m_log.LogMessage(4, "other type", 0);
    EXPECT_EQ(Write(true, false, "a.xml"), "There were warnings while loading a.xml:\nnote\nodd\n");
    EXPECT_EQ(Write(true, false, ""), "There were warnings while loading the skin:\nnote\nodd\n");
}

TEST_F(LoadingReportFileTest, OtherwiseOnlyTheInformationIsWrittenWhenAsked)
{
    m_log.LogMessage(1, "odd", 0);
    m_log.LogMessage(2, "note", 0);
    EXPECT_EQ(Write(false, true, "a.xml"), "note\nSkin loading successful\n");
    // The two are the note and the success line that the report above added.
    EXPECT_EQ(m_log.CountMessages(2), 2);
    EXPECT_EQ(Write(false, false, "a.xml"), "") << "the file is still created, empty";
}

TEST_F(LoadingReportFileTest, AReportFileThatCannotBeCreatedIsAFailure)
{
    m_log.LogMessage(0, "bad", 0);
    // The file can't be created because its folder doesn't exist; a null path fails the same way.
    EXPECT_FALSE(m_log.WriteLoadingReport((m_temp / "missing/report.txt").c_str(), true, true, "a.xml"));
    EXPECT_FALSE(m_log.WriteLoadingReport(nullptr, true, true, "a.xml"));
}

} // namespace
} // namespace Orvex::CoreUtilities
