/*
 * Shows message boxes through the window system while the headless back end is in use, and checks
 * what its sink recorded and which button it answered. The back end is installed by a static
 * initialiser, so it is in place before the fixture asks for it. The fixture finds the sink
 * through m_system.Backend(), empties it before each test and sets the answer back to 0
 * afterwards, because both outlast a single box.
 */
#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <string>

namespace Platform::Windowing::Testing
{
namespace
{

// This program chooses the headless back end before the window system is used.
const bool g_headlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

class MessageBoxes : public WindowingTest
{
protected:
    void SetUp() override
    {
        WindowingTest::SetUp();
        ASSERT_TRUE(g_headlessInstalled);
        ASSERT_NE(m_system.Backend(), nullptr);
        EXPECT_STREQ(m_system.Backend()->Name(), "headless");
        // The cast gives null if the back end hands out another kind of sink, and the assertion
        // below then ends the test before the pointer is used.
        m_sink = dynamic_cast<HeadlessMessageBoxSink*>(&m_system.Backend()->MessageBoxes());
        ASSERT_NE(m_sink, nullptr);
        m_sink->Clear();
    }

    void TearDown() override
    {
        // GoogleTest calls TearDown even when an assertion in SetUp has failed, and m_sink may
        // then still be null.
        if (m_sink != nullptr)
        {
            // The table test ends with 3 configured; a later box without buttons on the same sink
            // would then answer -1 instead of 0.
            m_sink->SetAnswer(0);
            m_sink->Clear();
        }
        WindowingTest::TearDown();
    }

    HeadlessMessageBoxSink* m_sink = nullptr;
};

TEST_F(MessageBoxes, HeadlessSinkRecordsWhatWasShown)
{
    Probe& probe = NewProbe();
    const WindowHandle owner = Make(probe);
    MessageBoxRequest request;
    request.owner = owner;
    request.title = "Load Preset Error";
    request.text = "Could not load preset file.";
    request.icon = MessageBoxIcon::Error;
    request.buttons = {"Retry", "Cancel"};
    request.autoCloseSeconds = 5;
    m_system.ShowMessageBox(request);
    MessageBoxRequest question;
    question.title = "Halvane";
    question.text = "Configure Audio Interface?";
    question.icon = MessageBoxIcon::Question;
    m_system.ShowMessageBox(question);

    const std::vector<MessageBoxRequest> shown = m_sink->Shown();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].owner, owner);
    EXPECT_EQ(shown[0].title, "Load Preset Error");
    EXPECT_EQ(shown[0].text, "Could not load preset file.");
    EXPECT_EQ(shown[0].icon, MessageBoxIcon::Error);
    EXPECT_EQ(shown[0].buttons, (std::vector<std::string>{"Retry", "Cancel"}));
    EXPECT_EQ(shown[0].autoCloseSeconds, 5);
    EXPECT_EQ(shown[1].title, "Halvane");
    EXPECT_EQ(shown[1].icon, MessageBoxIcon::Question);

    m_sink->Clear();
    EXPECT_EQ(m_sink->ShownCount(), 0u);
}

// The configured index is answered only if the box has that button, otherwise the answer is -1.
// With Yes and No, 1 gives 1 but 2 gives -1; an empty list counts as one button, so 0 fits and 1
// does not.
struct AnswerCase
{
    std::vector<std::string> buttons;
    int configured;
    int expected;
};

TEST_F(MessageBoxes, AnswersTheConfiguredButtonWhenTheBoxHasIt)
{
    const std::vector<AnswerCase> cases = {
        {{}, 0, 0}, // the implicit OK button
        {{}, 1, -1},
        {{"Yes", "No"}, 1, 1},
        {{"Yes", "No"}, 2, -1},
        {{"Yes", "No"}, -1, -1}, // closed without a button
        {{"A", "B", "C", "D"}, 3, 3},
    };
    for (const AnswerCase& answerCase : cases)
    {
        SCOPED_TRACE(answerCase.configured);
        m_sink->SetAnswer(answerCase.configured);
        MessageBoxRequest request;
        request.title = "Question";
        request.buttons = answerCase.buttons;
        EXPECT_EQ(m_system.ShowMessageBox(request), answerCase.expected);
    }
    // Nothing is cleared between the cases, so boxes answered with -1 count as shown too.
    EXPECT_EQ(m_sink->ShownCount(), cases.size());
}

TEST_F(MessageBoxes, BoxesMayComeFromAnyThread)
{
    constexpr int kThreads = 4;
    constexpr int kBoxes = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        // t is copied because the loop changes it while the thread runs; the references hold
        // because the threads are joined before the test returns.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kBoxes; ++i)
            {
                MessageBoxRequest request;
                request.title = "Thread " + std::to_string(t);
                request.icon = MessageBoxIcon::Information;
                EXPECT_EQ(m_system.ShowMessageBox(request), 0);
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(m_sink->ShownCount(), static_cast<std::size_t>(kThreads * kBoxes));
}

} // namespace
} // namespace Platform::Windowing::Testing
