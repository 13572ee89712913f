/*
 * Drives a drop-down button bound to a parameter through a simulated window system in which an
 * open menu runs its own nested message loop. Execute, or the click that opens the menu, returns
 * only when that loop ends, so the keys or the function meant for the loop are queued beforehand.
 * The fixture holds the button behind a pointer so that a test can destroy it from inside the
 * loop. Results are read from the parameter's value and from counters of the captures begun and
 * ended on it.
 */
#include "KnobFixture.h"
#include "PushableImageControl.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamDropDownList.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"

#include "Orvex/Graphics/ImageCatalogTestSupport.h"
#include "Support/TimerTestDoubles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The parameter menu button: the entries its menu offers, the value a
// choice in the windowing layer's menu loop writes, the wheel and keys, and
// the button destroyed or re-run while its menu is open.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::DataModel::GUIWidgets::CDropDownListButtonAction;
using Orvex::DataModel::GUIWidgets::CGUIImageParamDropDownList;
using Orvex::DataModel::Objects::kParamBoolean;
using Orvex::DataModel::Objects::kParamInteger;
using Orvex::DataModel::Objects::kParamReal;

constexpr W::MessageId kMenuLoopCall = W::WM_APP + 71;

// Runs the test's function when its message comes: from inside a menu's
// nested loop, which dispatches every message but the keys.
std::function<void()>& MenuLoopCall()
{
    // A window procedure is a plain function without captures, so the pending call lives in a
    // static shared with the fixture. It holds one call: a second QueueCall before the first has
    // run replaces it.
    static std::function<void()> call;
    return call;
}

W::LResult MenuLoopCallProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == kMenuLoopCall && MenuLoopCall())
    {
        // The call is moved out and the slot emptied before it runs, because it may queue the next
        // call or open a nested menu whose loop dispatches to this procedure again. The explicit
        // reset is needed since a moved-from std::function has unspecified content.
        const std::function<void()> call = std::move(MenuLoopCall());
        MenuLoopCall() = nullptr;
        call();
        return 0;
    }
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

std::string EntryText(const Orvex::GUI::IMenu& menu, int index)
{
    W::MenuItemInfo item;
    EXPECT_TRUE(W::GetMenuItemInfo(menu.GetNativeHandle(), index, item));
    return item.text;
}

std::vector<int> CheckedEntries(const Orvex::GUI::IMenu& menu)
{
    std::vector<int> checked;
    for (int i = 0; i < menu.GetItemCount(); ++i)
    {
        W::MenuItemInfo item;
        EXPECT_TRUE(W::GetMenuItemInfo(menu.GetNativeHandle(), i, item));
        if ((item.state & W::MFS_CHECKED) != 0)
            checked.push_back(i);
    }
    return checked;
}

// The default setup is an integer parameter from 0 to 4, so the menu has five entries and an
// entry's index equals the value it writes, until a test changes the range or reverses the
// binding. The separate call window exists only to receive the message that runs a test's function
// within the menu loop.
class MenuButton : public KnobFixtureTest
{
protected:
    static constexpr const char* kCallClass = "HalvaneMenuButtonLoopCalls";

    void SetUp() override
    {
        KnobFixtureTest::SetUp();
        SetUpParam(0.0, 0.0, 4.0, kParamInteger);
        for (int state = 0; state < 5; ++state)
        {
            m_pictures.push_back(StatePicture(state));
            button->GetImageGraphics().SetImage(state, *m_pictures.back(), nullptr);
        }
        button->GetImageGraphics().UpdateSize();
        Host(*button);
        m_system.RegisterWindowClass(W::WindowClass{kCallClass, &MenuLoopCallProcedure});
        W::WindowCreateInfo info;
        info.className = kCallClass;
        m_callWindow = m_system.CreateWindow(info);
        PointerTo(5, 5);
    }
    void TearDown() override
    {
        // The pending call is static and may refer to a finished test's locals or to this fixture,
        // so it is dropped before the next test can reach it.
        MenuLoopCall() = nullptr;
        m_system.DestroyWindow(m_callWindow);
        m_system.UnregisterWindowClass(kCallClass);
        // A test may have destroyed the button itself; the base class must not tear down with a
        // pointer to it.
        if (button == nullptr)
            m_hosted = nullptr;
        KnobFixtureTest::TearDown();
    }
    // Queued now, taken by the next menu loop in this order.
    void QueueKeys(const std::vector<W::VirtualKey>& keys)
    {
        for (const W::VirtualKey key : keys)
        {
            Key(key, true);
            Key(key, false);
        }
    }
    void QueueCall(std::function<void()> call)
    {
        MenuLoopCall() = std::move(call);
        m_system.Post(m_callWindow, kMenuLoopCall, 0, 0);
    }
    // Opens the menu and chooses the entry `index` with arrows and Return.
    void Choose(int index)
    {
        // The first arrow lands on entry 0, so reaching an entry takes index + 1 of them:
        // Choose(3) queues four Downs and Return. Execute then stays in the menu loop until Return
        // ends it, and Pump handles what is still queued.
        std::vector<W::VirtualKey> keys(static_cast<std::size_t>(index + 1), W::VK_DOWN);
        keys.push_back(W::VK_RETURN);
        QueueKeys(keys);
        action().Execute();
        Pump();
    }
    CDropDownListButtonAction& action() { return button->GetDropDownAction(); }

    // Members are destroyed from last to first, so the button goes before the pictures set on it
    // and the timer provider it was given. Keep that order when adding members.
    CManualTimerProvider timers;
    std::vector<std::unique_ptr<Orvex::Graphics::CDIBBitmap>> m_pictures;
    std::unique_ptr<CGUIImageParamDropDownList> button = std::make_unique<CGUIImageParamDropDownList>(&param, &timers);
    W::WindowHandle m_callWindow;
};

// Each case reconnects the binding and clears the count left by the case before, so only its own
// count applies. Without a count a boolean gives 2 entries, an integer from 0 to 4 gives 5 and a
// real gives none. Too large a count gives an empty menu, not a shortened one.
TEST_F(MenuButton, EntriesFollowThePositions)
{
    struct Case
    {
        const char* name;
        int type;
        double max;
        int positionsCount; // 0: the parameter's own
        int entries;
    };
    const std::vector<Case> cases = {
        {"boolean", kParamBoolean, 1.0, 0, 2},
        {"integer 0..4", kParamInteger, 4.0, 0, 5},
        {"real with positions_count 3", kParamReal, 1.0, 3, 3},
        {"real without positions_count", kParamReal, 1.0, 0, 0},
        {"one position", kParamReal, 1.0, 1, 1},
        {"a hundred positions", kParamReal, 1.0, 100, 100},
        {"more than 4096 positions", kParamReal, 1.0, 4097, 0},
        {"a preset's largest count", kParamReal, 1.0, 2147483647, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetUpParam(0.0, 0.0, c.max, c.type);
        button->GetBinding().Connect(param);
        button->GetBinding().ResetPositionsCount();
        if (c.positionsCount != 0)
            button->GetBinding().SetPositionsCount(c.positionsCount);
        Orvex::GUI::CPopupMenu menu;
        EXPECT_EQ(action().FillMenu(menu), c.entries);
        EXPECT_EQ(menu.GetItemCount(), c.entries);
    }
}

TEST_F(MenuButton, EntriesShowTheValuesAndCheckTheCurrentOne)
{
    SetUpParam(0.0, 0.0, 1.0, kParamReal);
    button->GetBinding().Connect(param);
    button->GetBinding().SetPositionsCount(3);
    param.SetValue(0.5);
    Orvex::GUI::CPopupMenu plain;
    action().FillMenu(plain);
    EXPECT_EQ(CheckedEntries(plain), std::vector<int>{1});
    EXPECT_EQ(EntryText(plain, 0).substr(0, 3), "0.0");
    EXPECT_EQ(EntryText(plain, 1).substr(0, 3), "0.5");
    EXPECT_EQ(EntryText(plain, 2).substr(0, 3), "1.0");

    button->GetBinding().SetReverse(true);
    param.SetValue(1.0);
    Orvex::GUI::CPopupMenu reversed;
    action().FillMenu(reversed);
    EXPECT_EQ(EntryText(reversed, 0), EntryText(plain, 2)) << "the first entry shows the maximum";
    EXPECT_EQ(EntryText(reversed, 2), EntryText(plain, 0));
    EXPECT_EQ(CheckedEntries(reversed), std::vector<int>{0});

    // Clamping has to be off first, or the write of 2.0 would be held to the maximum of 1.0 and an
    // entry would be checked.
    param.SetClamp(false);
    param.SetValue(2.0);
    Orvex::GUI::CPopupMenu outside;
    action().FillMenu(outside);
    EXPECT_TRUE(CheckedEntries(outside).empty()) << "a value out of range checks nothing";
}

TEST_F(MenuButton, AChosenEntryIsWrittenInOneCapture)
{
    Choose(3);
    EXPECT_EQ(param.GetValue(), 3.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_EQ(writes.Count(), 1);

    // Escape has to be waiting before Execute is called, since Execute does not return while the
    // menu is open. The capture brackets the menu and not the write, so the counters rise while
    // the value stays.
    QueueKeys({W::VK_ESCAPE});
    action().Execute();
    EXPECT_EQ(param.GetValue(), 3.0) << "dismissed";
    EXPECT_EQ(begins.Count(), 2) << "the capture still begins and ends";
    EXPECT_EQ(ends.Count(), 2);
}

TEST_F(MenuButton, ASinglePositionWritesItsOwnValue)
{
    // The only entry stands for the minimum of the 2 to 6 range. The start at 5.0 and the default
    // of 0.0 both differ from the expected 2.0, so neither can pass for the write.
    SetUpParam(0.0, 2.0, 6.0, kParamReal);
    button->GetBinding().Connect(param);
    button->GetBinding().SetPositionsCount(1);
    param.SetValue(5.0);
    Choose(0);
    EXPECT_EQ(param.GetValue(), 2.0) << "the value at position 0";
}

TEST_F(MenuButton, AClickOpensTheMenuOnTheRelease)
{
    Left(true);
    EXPECT_EQ(begins.Count(), 0) << "nothing opens on the press";
    // The release is only queued here, so the keys can line up behind it before Pump dispatches
    // it. Its handling then opens the menu, whose loop takes the keys: two Downs and Return choose
    // entry 1, the value 1.0.
    m_system.InputPointerButton(m_at, W::PointerButton::Left, false, Tick());
    QueueKeys({W::VK_DOWN, W::VK_DOWN, W::VK_RETURN});
    Pump();
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_FALSE(button->GetState().IsPushed());
}

TEST_F(MenuButton, PushedWhileItsMenuIsOpenAndAClickChooses)
{
    // Shows that the queued function ran to its end. An ASSERT inside the lambda leaves only the
    // lambda, and a call that never came would otherwise go unnoticed.
    bool checked = false;
    Left(true);
    m_system.InputPointerButton(m_at, W::PointerButton::Left, false, Tick());
    QueueCall([&] {
        // The window under the open menu shows the pushed picture, exactly.
        W::CapturedImage image;
        ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
        const Orvex::Graphics::CDIBBitmap& pushed = *m_pictures[4];
        int wrong = 0;
        for (int y = 0; y < kStatePictureHeight; ++y)
            for (int x = 0; x < kStatePictureWidth; ++x)
                wrong += (image.At(kWidgetAt.x + x, kWidgetAt.y + y) & 0xFFFFFFu) !=
                         (BitmapPixel(pushed, x, y) & 0xFFFFFFu);
        EXPECT_EQ(wrong, 0);
        EXPECT_TRUE(button->GetState().IsPushed());
        // The menu's top-left corner is at the button's centre.
        const W::WindowHandle popup = m_system.GetCapture();
        W::Rect rect;
        W::Rect client;
        ASSERT_TRUE(m_system.GetWindowRect(popup, rect));
        m_system.GetClientRect(popup, client);
        EXPECT_EQ(rect.left, Screen(kStatePictureWidth / 2, kStatePictureHeight / 2).x);
        EXPECT_EQ(rect.top, Screen(kStatePictureWidth / 2, kStatePictureHeight / 2).y);
        // The five entries share the client height equally. With a height of 100, row is 20 and 3
        // * row + row / 2 is 70, the middle of the fourth row, which is entry 3 and writes 3.0.
        const int row = client.Height() / 5;
        const W::Point entry{rect.left + 10, rect.top + 1 + 3 * row + row / 2};
        m_system.InputPointerMove(entry, Tick());
        m_system.InputPointerButton(entry, W::PointerButton::Left, true, Tick());
        m_system.InputPointerButton(entry, W::PointerButton::Left, false, Tick());
        checked = true;
    });
    Pump();
    EXPECT_TRUE(checked);
    EXPECT_EQ(param.GetValue(), 3.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    EXPECT_FALSE(button->GetState().IsPushed());
}

TEST_F(MenuButton, ARightClickResetsToTheDefault)
{
    SetUpParam(2.0, 0.0, 4.0, kParamInteger);
    param.SetValue(4.0);
    Click(W::PointerButton::Right);
    EXPECT_EQ(param.GetValue(), 2.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

TEST_F(MenuButton, DestroyedInsideItsMenuExecuteTouchesNothing)
{
    // The function is queued ahead of the keys, so the button is gone when the loop takes Return.
    // Two Downs and Return would have chosen entry 1 and written 1.0, which is why a value still
    // at 0.0 proves that the choice was dropped.
    QueueCall([this] { button.reset(); });
    QueueKeys({W::VK_DOWN, W::VK_DOWN, W::VK_RETURN});
    // Taken while the button exists, because action() goes through the pointer that the queued
    // function resets. The reference must not be used once Execute has returned.
    CDropDownListButtonAction& running = action();
    running.Execute();
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(param.GetValue(), 0.0) << "the choice is not written";
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1) << "the binding ended the capture as it let go";
}

TEST_F(MenuButton, DestroyedInsideTheMenuItsClickOpened)
{
    Left(true);
    m_system.InputPointerButton(m_at, W::PointerButton::Left, false, Tick());
    QueueCall([this] { button.reset(); });
    QueueKeys({W::VK_DOWN, W::VK_RETURN});
    Pump();
    EXPECT_EQ(button, nullptr);
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
    PointerTo(8, 8);
    Click();
}

TEST_F(MenuButton, ANestedExecuteShowsItsOwnMenuAndNotifiesNothing)
{
    InfoTest::CEventWatcher executing{action().GetExecutingEvent()};
    bool nestedRan = false;
    QueueCall([&] {
        EXPECT_TRUE(action().IsExecuting());
        QueueKeys({W::VK_DOWN, W::VK_RETURN});
        action().Execute();
        nestedRan = true;
        // The outer execution is still running, so the nested one neither clears the flag nor
        // raises the event. The count stays at 1 from the outer start and reaches 2 when the outer
        // Execute ends.
        EXPECT_TRUE(action().IsExecuting());
        EXPECT_EQ(executing.Count(), 1);
    });
    QueueKeys({W::VK_ESCAPE});
    action().Execute();
    EXPECT_TRUE(nestedRan);
    EXPECT_FALSE(action().IsExecuting());
    EXPECT_EQ(executing.Count(), 2);
    EXPECT_EQ(param.GetValue(), 0.0) << "the nested choice, then the outer menu dismissed";
}

TEST_F(MenuButton, WheelNotchesShareOneCaptureUntilAQuietPeriod)
{
    for (const int delay : {200, 0})
    {
        SCOPED_TRACE(delay);
        param.SetValue(0.0);
        begins.Reset();
        ends.Reset();
        // With a delay of 0 each notch ends its own capture, so two notches give two. With 200
        // both notches share one capture, which a timer ends.
        button->GetDropDownControl().SetWheelEndCaptureDelay(static_cast<std::uint32_t>(delay));
        Wheel(1);
        Wheel(1); // 50 ms later: the timer has not come yet
        EXPECT_EQ(param.GetValue(), 2.0);
        if (delay == 0)
        {
            EXPECT_EQ(begins.Count(), 2);
            EXPECT_EQ(ends.Count(), 2);
            continue;
        }
        EXPECT_EQ(timers.PeriodOf(timers.timers.empty() ? nullptr : timers.timers.front().command), 200);
        timers.TickAll(); // 200 ms after the first notch: the second came inside this period
        EXPECT_EQ(ends.Count(), 0);
        timers.TickAll(); // a whole quiet period
        EXPECT_EQ(begins.Count(), 1);
        EXPECT_EQ(ends.Count(), 1);
    }
}

TEST_F(MenuButton, KeysStepThroughThePositions)
{
    struct Case
    {
        const char* name;
        bool reverse;
        W::VirtualKey key; // 0: typed
        const char16_t* typed;
        double from;
        double to;
    };
    // Reversed entries run from high to low, so ArrowDown from 3.0 moves to the next entry and
    // lowers the value to 2.0. The typed '+' and '-' follow the value and ignore the order of the
    // entries.
    const std::vector<Case> cases = {
        {"ArrowDown toward the last entry", false, W::VK_DOWN, nullptr, 1.0, 2.0},
        {"ArrowUp toward the first entry", false, W::VK_UP, nullptr, 1.0, 0.0},
        {"reversed: ArrowDown toward the last entry", true, W::VK_DOWN, nullptr, 3.0, 2.0},
        {"'+' raises", false, 0, u"+", 1.0, 2.0},
        {"reversed: '+' still raises", true, 0, u"+", 1.0, 2.0},
        {"reversed: '-' lowers", true, 0, u"-", 1.0, 0.0},
        {"'d' resets", false, 0, u"d", 3.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        button->GetBinding().SetReverse(c.reverse);
        param.SetValue(c.from);
        begins.Reset();
        ends.Reset();
        if (c.typed != nullptr)
        {
            Type(c.typed);
            EXPECT_EQ(param.GetValue(), c.to);
            continue;
        }
        Press(c.key);
        EXPECT_EQ(param.GetValue(), c.to);
        EXPECT_EQ(begins.Count(), 1);
        EXPECT_EQ(ends.Count(), 1) << "the key's release ends its capture";
    }
}

TEST_F(MenuButton, KeysOnAContinuousParameterOnlyCapture)
{
    SetUpParam(0.0, 0.0, 1.0, kParamReal);
    button->GetBinding().Connect(param);
    button->GetBinding().ResetPositionsCount();
    param.SetValue(0.5);
    // Press and release are pumped separately so that the check falls between them: the press
    // begins a capture, no position exists to step to, and the release ends the capture.
    Key(W::VK_DOWN, true);
    Pump();
    EXPECT_TRUE(param.IsCaptured());
    Key(W::VK_DOWN, false);
    Pump();
    EXPECT_EQ(param.GetValue(), 0.5);
    EXPECT_EQ(begins.Count(), 1);
    EXPECT_EQ(ends.Count(), 1);
}

TEST_F(MenuButton, WithTheKeyboardOffKeysReachTheButtonsOwnControl)
{
    button->GetDropDownControl().SetEnabled(false);
    param.SetValue(1.0);
    Press(W::VK_DOWN);
    EXPECT_EQ(param.GetValue(), 1.0);
    EXPECT_EQ(begins.Count(), 0);
    // This Return opens the menu; the keys after it are for the menu's loop, where Down and Return
    // choose entry 0.
    QueueKeys({W::VK_RETURN});
    QueueKeys({W::VK_DOWN, W::VK_RETURN});
    Pump();
    EXPECT_EQ(param.GetValue(), 0.0) << "Enter still opens the menu";
}

} // namespace
} // namespace OrvexTest
