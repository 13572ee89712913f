/*
 * Checks that message boxes asked for through the GUI library, and the loading reports of a
 * message log, arrive as recorded requests in the headless back end. The fixture takes the sink
 * from the process-wide window system and empties it around each test, so a test can count its own
 * requests from index 0. A test makes its calls first, then reads the requests back in call order
 * and compares icon, owner, title and text.
 */
#include "Orvex/GUI/MessageBoxes.h"

#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Orvex::GUI
{
namespace
{

using Platform::Windowing::HeadlessMessageBoxSink;
using Platform::Windowing::MessageBoxIcon;
using Platform::Windowing::MessageBoxRequest;
using Platform::Windowing::WindowHandle;
using Platform::Windowing::WindowSystem;

class MessageBoxesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The GUI library chooses the headless back end.
        ASSERT_NE(WindowSystem::Instance().Backend(), nullptr);
        // The cast gives null when the back end uses another kind of message box service. The
        // assertion then ends SetUp, the test body is skipped, and TearDown still runs, which is
        // why it tests the pointer.
        m_sink = dynamic_cast<HeadlessMessageBoxSink*>(&WindowSystem::Instance().Backend()->MessageBoxes());
        ASSERT_NE(m_sink, nullptr);
        m_sink->Clear();
    }

    void TearDown() override
    {
        if (m_sink != nullptr)
            m_sink->Clear();
    }

    HeadlessMessageBoxSink* m_sink = nullptr;
};

TEST_F(MessageBoxesTest, EachKindReachesTheSinkWithItsIcon)
{
    const WindowHandle parent = WindowHandle::FromValue(77);
    ShowErrorMessage(parent, "error text", "error title");
    ShowWarningMessage(WindowHandle(), "warning text", "warning title");
    // Null text and title are accepted and arrive as empty strings.
    ShowInfoMessage(parent, nullptr, nullptr);

    const std::vector<MessageBoxRequest> shown = m_sink->Shown();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(shown[0].owner, parent);
    EXPECT_EQ(shown[0].title, "error title");
    EXPECT_EQ(shown[0].text, "error text");
    EXPECT_TRUE(shown[0].buttons.empty());
    EXPECT_EQ(shown[1].icon, MessageBoxIcon::Warning);
    EXPECT_TRUE(shown[1].owner.IsNull());
    EXPECT_EQ(shown[2].icon, MessageBoxIcon::Information);
    EXPECT_EQ(shown[2].title, "");
    EXPECT_EQ(shown[2].text, "");
}

TEST_F(MessageBoxesTest, LinkingTheLibraryInstallsTheCoreService)
{
    // The test installs nothing itself, so the service must already be in place when the body
    // starts.
    ASSERT_NE(CoreUtilities::GetMessageBoxService(), nullptr);
}

TEST_F(MessageBoxesTest, LoadingReportTitleAndTextReachTheHeadlessSink)
{
    CoreUtilities::CMemMessageLog log;
    log.LogMessage(0, "missing attribute \"name\"", 0);
    log.LogMessage(1, "unknown element", 0);
    // The path is cut to its file name, so "/skins/main.xml" is reported as "main.xml". Level 0 is
    // listed as an error and level 1 as a warning, in logging order.
    log.ReportSkinLoading(WindowHandle::FromValue(5).Value(), true, false, "/skins/main.xml");

    const std::vector<MessageBoxRequest> shown = m_sink->Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "VELUM Loading Error");
    EXPECT_EQ(shown[0].text, "There were errors while loading main.xml:"
                             "\n- error: missing attribute \"name\""
                             "\n- warning: unknown element");
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(shown[0].owner, WindowHandle::FromValue(5));
}

TEST_F(MessageBoxesTest, WarningAndInformationReportsUseTheirBoxes)
{
    CoreUtilities::CMemMessageLog warnings;
    warnings.LogMessage(1, "deprecated", 0);
    warnings.ReportSkinLoading(0, true, true, "a.xml");

    CoreUtilities::CMemMessageLog clean;
    // With nothing logged and no path, the text falls back to "the skin" and a success line takes
    // the place of the entries.
    clean.ReportSkinLoading(0, false, true, "");

    const std::vector<MessageBoxRequest> shown = m_sink->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, "VELUM Warning");
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Warning);
    EXPECT_EQ(shown[0].text, "There were warnings while loading a.xml:\n- warning: deprecated");
    EXPECT_EQ(shown[1].title, "VELUM Info");
    EXPECT_EQ(shown[1].icon, MessageBoxIcon::Information);
    EXPECT_EQ(shown[1].text, "Information logged while loading the skin:\n- Skin loading successful");
}

} // namespace
} // namespace Orvex::GUI
