#include "SkinHostTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace SkinHostTest
{
namespace
{

// A model on another thread reports its changes all along while the GUI
// thread loads, shows, hides and destroys the skin widget (make tsan runs it
// under ThreadSanitizer): the state notification comes on the GUI thread
// only and never after the widget is gone, and the change count takes the
// other thread's changes beside the GUI thread's own.
TEST(SkinWidgetThreads, ChangesReportedFromAnotherThread)
{
    const char* const skin = R"(<SKIN><PARAM id="a" max="1000"/><PERSISTENT_OBJECTS object_ids="a"/></SKIN>)";
    CSkinWidgetFixture f;
    const std::thread::id gui = std::this_thread::get_id();
    std::atomic<int> offThread{0};
    std::atomic<bool> destroyed{false};
    std::atomic<int> afterDestruction{0};
    int notifications = 0;
    CLambdaCommand record([&] {
        if (std::this_thread::get_id() != gui)
            ++offThread;
        if (destroyed.load())
            ++afterDestruction;
        ++notifications;
    });
    f.widget->GetStateChangedEvent().Connect(record);

    std::atomic<bool> stop{false};
    std::atomic<int> reported{0};
    Orvex::Core::ICommand& stateChanged = f.widget->GetStateChangedRelay();
    Orvex::Core::ICommand& counted = f.widget->GetChangeCounter();
    std::thread model([&] {
        while (!stop.load())
        {
            stateChanged.Execute();
            counted.Execute();
            ++reported;
            std::this_thread::yield();
        }
    });
    for (int round = 0; round < 5; ++round)
    {
        ASSERT_TRUE(f.widget->LoadSkinText(skin, 1.0));
        ASSERT_TRUE(f.Show());
        for (int i = 0; i < 20; ++i)
        {
            f.Param("a")->SetValue(round * 20 + i);
            HalvaneTests::DispatchPendingMessages();
        }
        f.widget->DestroyNative();
        HalvaneTests::DispatchPendingMessages();
    }
    // The counter took changes from both threads.
    const int before = f.widget->GetChangeCount();
    const int mark = reported.load();
    while (reported.load() < mark + 100)
        std::this_thread::yield();
    stop.store(true);
    model.join();
    EXPECT_GT(f.widget->GetChangeCount(), before);

    ASSERT_TRUE(f.Show());
    ReportStateChangeFromAThread(*f.widget);
    destroyed.store(true);
    f.widget.reset();
    HalvaneTests::DispatchPendingMessages();
    EXPECT_EQ(offThread.load(), 0);
    EXPECT_EQ(afterDestruction.load(), 0);
    EXPECT_GT(notifications, 0);
}

} // namespace
} // namespace SkinHostTest
