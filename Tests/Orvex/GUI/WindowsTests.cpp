/*
 * Exercises frame and generic windows, their contents, modal loops, keyboard handling, menus and
 * child creation against the process-wide window system. The tests build window objects, inject
 * input or post messages, drain the queue by hand or let a modal or application loop do it, and
 * then compare the object's answers with those of the native window. Because that window system
 * and its queue are shared, the fixture clears the focus and empties the queue after each test.
 * Much of the code turns on lifetimes: commands live on the stack, and contents may be owned by
 * their window or not.
 */
#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/CFrameWindow.h"
#include "Orvex/GUI/CGenericWindow.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Orvex::GUI;
namespace W = Platform::Windowing;

namespace
{

// Wraps a lambda as a command, so a test can connect it to an event or post it. The tests keep
// these on the stack, so whatever receives one must neither delete it nor call it after the test's
// scope ends.
class CWindowsTestCommand final : public Orvex::Core::ICommand
{
public:
    explicit CWindowsTestCommand(std::function<void()> body) : m_body(std::move(body)) {}
    void Execute() override { m_body(); }

private:
    std::function<void()> m_body;
};

W::WindowSystem& TestWindows()
{
    return W::WindowSystem::Instance();
}

// Dispatching may queue further messages, and the loop takes those as well: it stops only once a
// peek finds nothing.
void DrainWindowsQueue()
{
    W::Message message;
    while (TestWindows().Peek(message, W::PeekMode::Remove))
        TestWindows().Dispatch(message);
}

// Sends the press and then the release. Both go in as raw input without naming a window, so a test
// sets the focus first and drains the queue afterwards to see the effect.
void PressKey(W::VirtualKey key)
{
    for (const bool down : {true, false})
    {
        W::KeyInput input;
        input.key = key;
        input.down = down;
        TestWindows().InputKey(input);
    }
}

// An empty owner makes an unowned window. A failed creation is recorded with EXPECT, since ASSERT
// cannot be used in a function that returns a value; the caller still gets the object, then
// without a native window.
std::unique_ptr<CFrameWindow> MakeFrame(W::WindowHandle owner = {})
{
    auto frame = std::make_unique<CFrameWindow>();
    frame->SetPosition(Orvex::Core::C2DPoint(40, 50));
    frame->SetSize(Orvex::Core::C2DSize(300, 200));
    EXPECT_TRUE(frame->Create(owner));
    return frame;
}

class WindowsTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are gone. The focus is cleared first, so that messages
    // this may cause are drained too and the next test starts with an empty queue.
    void TearDown() override
    {
        TestWindows().SetFocus({});
        DrainWindowsQueue();
    }
};

TEST_F(WindowsTest, FrameWindowsComeFromTheirClassWithTheirState)
{
    // Title, place, size and the disabled state are all set before there is a native window, so
    // the checks below show that Create carries them over.
    auto frame = std::make_unique<CFrameWindow>();
    frame->SetTitle("Halvane");
    frame->SetPosition(Orvex::Core::C2DPoint(40, 50));
    frame->SetSize(Orvex::Core::C2DSize(300, 200));
    frame->SetEnabled(false);
    ASSERT_TRUE(frame->Create({}));
    const W::WindowHandle window = frame->GetNativeHandle();
    ASSERT_TRUE(window);
    EXPECT_EQ(TestWindows().ClassName(window), CWindow::FrameWindowClassName());
    EXPECT_NE(CWindow::FrameWindowClassName().find("::_Orvex_GUI_FrameWindowClass_"), std::string::npos);
    const std::uint32_t style = TestWindows().GetStyle(window);
    EXPECT_EQ(style & W::WS_OVERLAPPEDWINDOW, W::WS_OVERLAPPEDWINDOW);
    EXPECT_NE(style & W::WS_VISIBLE, 0u);
    EXPECT_NE(style & W::WS_DISABLED, 0u);
    EXPECT_EQ(TestWindows().GetWindowText(window), "Halvane");
    EXPECT_EQ(frame->GetPosition().x, 40);
    EXPECT_EQ(frame->GetSize().width, 300);
    EXPECT_EQ(GetWindowFromHandle(window), frame.get());

    // A text changed behind the object is what GetTitle answers.
    TestWindows().SetWindowText(window, "Renamed");
    EXPECT_STREQ(frame->GetTitle(), "Renamed");
    frame->SetOpacity(0.5f);
    EXPECT_TRUE(frame->IsTransparent());
    frame->SetOpacity(1.0f);
    EXPECT_FALSE(frame->IsTransparent());
}

TEST_F(WindowsTest, GenericWindowFlagsChooseClassAndStyle)
{
    // In the first row the caption bits are masked with the border bit taken out, because that row
    // requires the border to be present while the rest of the caption is absent.
    const struct
    {
        unsigned flags;
        // All of these style bits must be set, and none of the absent ones; bits in neither mask
        // are not checked.
        std::uint32_t present;
        std::uint32_t absent;
        // True where the flags lack kClosable, which is in the third row alone. The window must
        // then come from a class whose name ends in NoClose and which carries the matching class
        // style.
        bool noClose;
    } cases[] = {
        {0, W::WS_POPUP | W::WS_BORDER | W::WS_CLIPCHILDREN, W::WS_CAPTION & ~W::WS_BORDER, true},
        {CWindow::kMinimizeBox, W::WS_MINIMIZEBOX | W::WS_SYSMENU, W::WS_MAXIMIZEBOX, true},
        {CWindow::kClosable | CWindow::kNoBorder | CWindow::kResizable, W::WS_THICKFRAME, W::WS_BORDER, false},
        {CWindow::kOverlapped | CWindow::kSystemMenu, W::WS_CAPTION | W::WS_SYSMENU, W::WS_POPUP, true},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.flags);
        CGenericWindow window;
        window.SetFlags(test.flags);
        ASSERT_TRUE(window.Create({}));
        const W::WindowHandle native = window.GetNativeHandle();
        const std::uint32_t style = TestWindows().GetStyle(native);
        EXPECT_EQ(style & test.present, test.present);
        EXPECT_EQ(style & test.absent, 0u);
        const std::string name = TestWindows().ClassName(native);
        // The suffix has 7 characters. The length is tested first because size() - 7 would wrap
        // around to a huge position for a shorter name.
        EXPECT_EQ(name.size() >= 7 && name.compare(name.size() - 7, 7, "NoClose") == 0, test.noClose) << name;
        EXPECT_EQ((TestWindows().ClassStyle(native) & W::CS_NOCLOSE) != 0, test.noClose);
    }
    CGenericWindow tool;
    tool.SetFlags(CWindow::kToolWindow);
    ASSERT_TRUE(tool.Create({}));
    EXPECT_NE(TestWindows().GetExStyle(tool.GetNativeHandle()) & W::WS_EX_TOOLWINDOW, 0u);
}

TEST_F(WindowsTest, OwnersMarkedAsNullWindowsRefuseAndMessageOnlyOnesAreIgnored)
{
    auto marked = MakeFrame();
    // The mark is a property on the native handle, so it can be put on an ordinary frame; only the
    // refusal to create a window under it is of interest.
    SetHandleProperty(marked->GetNativeHandle(), kNullWindowMark, marked.get());
    CFrameWindow refused;
    EXPECT_FALSE(refused.Create(marked->GetNativeHandle()));
    EXPECT_FALSE(refused.HasNativeHandle());
    // Resets the mark while the frame and its handle still exist.
    SetHandleProperty(marked->GetNativeHandle(), kNullWindowMark, nullptr);

    W::WindowCreateInfo info;
    info.className = CWindow::FrameWindowClassName();
    info.messageOnly = true;
    // Created directly through the window system, with no window object to clean it up, hence the
    // explicit destruction at the end.
    const W::WindowHandle messageOnly = TestWindows().CreateWindow(info);
    ASSERT_TRUE(messageOnly);
    CFrameWindow unowned;
    ASSERT_TRUE(unowned.Create(messageOnly));
    EXPECT_FALSE(TestWindows().GetOwner(unowned.GetNativeHandle()));
    TestWindows().DestroyWindow(messageOnly);
}

TEST_F(WindowsTest, EscapeClosesOnlyWithCloseOnEscapeAndReportsTheUser)
{
    auto frame = MakeFrame();
    std::vector<std::string> log;
    CWindowsTestCommand closed([&log] { log.push_back("closed by user"); });
    CWindowsTestCommand destroyed([&log] { log.push_back("destroy"); });
    frame->GetClosedByUserEvent().Connect(closed);
    frame->GetDestroyEvent().Connect(destroyed);
    // The keys go to the window with the focus, so without this neither press would reach the
    // frame.
    TestWindows().SetFocus(frame->GetNativeHandle());
    PressKey(W::VK_ESCAPE);
    DrainWindowsQueue();
    EXPECT_TRUE(frame->HasNativeHandle()) << "Escape alone does not close";
    frame->SetCloseOnEscape(true);
    // The same key now closes the window. The log must show the user's closing before the
    // destruction, which also proves that the first press raised neither event.
    PressKey(W::VK_ESCAPE);
    DrainWindowsQueue();
    EXPECT_FALSE(frame->HasNativeHandle());
    EXPECT_EQ(log, (std::vector<std::string>{"closed by user", "destroy"}));
    // The commands are declared after the frame and so are destroyed before it. They have to be
    // disconnected here, or the frame's events would be left with dangling pointers.
    frame->GetClosedByUserEvent().DisconnectAll(&closed);
    frame->GetDestroyEvent().DisconnectAll(&destroyed);
}

TEST_F(WindowsTest, ModalLoopsRestoreTheOwnerAsTheyFoundIt)
{
    // The second pass starts with an owner that is already disabled: the loop must leave it so,
    // and not simply enable it on the way out.
    for (const bool ownerEnabled : {true, false})
    {
        SCOPED_TRACE(ownerEnabled);
        auto owner = MakeFrame();
        TestWindows().EnableWindow(owner->GetNativeHandle(), ownerEnabled);
        auto dialog = MakeFrame(owner->GetNativeHandle());
        // Runs inside the modal loop, the only moment when the owner's temporary state can be
        // observed, and then ends the loop so that DoModal returns.
        CWindowsTestCommand end([&dialog, &owner] {
            EXPECT_FALSE(TestWindows().IsWindowEnabled(owner->GetNativeHandle())) << "disabled while modal";
            dialog->EndModal();
        });
        // Queued before the loop starts, since DoModal blocks this thread. Passing false keeps the
        // invoker from deleting a command that lives on the stack.
        dialog->GetThreadInvoker().InvokeAsync(&end, false);
        dialog->DoModal(true);
        EXPECT_EQ(TestWindows().IsWindowEnabled(owner->GetNativeHandle()), ownerEnabled);
        EXPECT_FALSE(dialog->IsModalRunning());
    }
}

TEST_F(WindowsTest, HideOnCloseHidesAndEndsTheModalLoop)
{
    auto frame = MakeFrame();
    frame->SetHideOnClose(true);
    // The close message has to be waiting before DoModal is entered, as nothing else in this test
    // would end the loop.
    TestWindows().Post(frame->GetNativeHandle(), W::WM_CLOSE, 0, 0);
    frame->DoModal(false);
    EXPECT_TRUE(frame->HasNativeHandle());
    EXPECT_FALSE(frame->IsShown());
    DrainWindowsQueue();
    EXPECT_FALSE(TestWindows().IsWindowVisible(frame->GetNativeHandle()));
}

TEST_F(WindowsTest, AWindowDeletedInItsOwnModalLoopEndsIt)
{
    auto owner = MakeFrame();
    // The frame is released from its unique_ptr because the command deletes it; keeping the smart
    // pointer would delete it twice.
    auto* dialog = MakeFrame(owner->GetNativeHandle()).release();
    CWindowsTestCommand remove([dialog] { delete dialog; });
    dialog->GetThreadInvoker().InvokeAsync(&remove, false);
    // The object is destroyed while this call is still on the stack. The loop has to notice that,
    // return without using its members and still enable the owner again.
    dialog->DoModal(true);
    // Only the owner, never the deleted object, is touched after the loop.
    EXPECT_TRUE(TestWindows().IsWindowEnabled(owner->GetNativeHandle()));
}

TEST_F(WindowsTest, ContentAndClientSizeFollowEachOther)
{
    auto frame = MakeFrame();
    W::WindowCreateInfo info;
    info.className = CWindow::FrameWindowClassName();
    info.parent = frame->GetNativeHandle();
    info.style = W::WS_CHILD | W::WS_VISIBLE;
    info.width = 50;
    info.height = 40;
    const W::WindowHandle child = TestWindows().CreateWindow(info);
    // The child was made as a bare native window, so the adapter supplies the widget object that
    // SetContent needs. Passing false there leaves the adapter out of the frame's ownership.
    CWidgetBase* content = GetWidgetAdapter(child);
    ASSERT_NE(content, nullptr);
    frame->SetContent(content, false);
    // Setting the content fits the window to it: the client area shrinks from that of a 300 by 200
    // frame to the child's 50 by 40.
    EXPECT_EQ(GetClientSize(frame->GetNativeHandle()).width, 50);
    EXPECT_EQ(GetClientSize(frame->GetNativeHandle()).height, 40);

    content->SetSize(Orvex::Core::C2DSize(120, 90));
    EXPECT_EQ(GetClientSize(frame->GetNativeHandle()).width, 120);
    EXPECT_EQ(GetClientSize(frame->GetNativeHandle()).height, 90);

    // Now the other direction: the window is resized, and the content must follow to the same 200
    // by 150.
    SetNativeSize(frame->GetNativeHandle(), Orvex::Core::C2DSize(200, 150));
    EXPECT_EQ(content->GetSize().width, 200);
    EXPECT_EQ(content->GetSize().height, 150);
}

// A widget over a child window, counting its deletion.
class CWindowsContentWidget final : public CWidgetBase
{
public:
    explicit CWindowsContentWidget(int& deletions) : m_deletions(deletions) {}
    ~CWindowsContentWidget() override { ++m_deletions; }
    using CWidgetBase::AttachNativeWindow;

private:
    // Refers to a counter in the test, which must therefore outlive the widget.
    int& m_deletions;
};

TEST_F(WindowsTest, SettingTheOwnedContentAgainKeepsIt)
{
    auto frame = MakeFrame();
    W::WindowCreateInfo info;
    info.className = CWindow::FrameWindowClassName();
    info.parent = frame->GetNativeHandle();
    info.style = W::WS_CHILD;
    int deletions = 0;
    auto* content = new CWindowsContentWidget(deletions);
    content->AttachNativeWindow(TestWindows().CreateWindow(info));
    frame->SetContent(content, true);
    // Setting a content normally replaces the previous one, and an owned one would be deleted
    // then. Here old and new are the same object, so deleting it would leave the frame with a
    // freed pointer.
    frame->SetContent(content, true);
    EXPECT_EQ(deletions, 0) << "the same widget is not deleted";
    EXPECT_EQ(frame->GetContent(), content);
    // The frame is destroyed explicitly while the counter still exists: it was declared before the
    // counter, so at the end of the scope it would go after it.
    frame.reset();
    EXPECT_EQ(deletions, 1) << "an owned content goes with its window";
}

TEST_F(WindowsTest, TabWithOneTabStopKeepsTheFocusThere)
{
    auto frame = MakeFrame();
    std::vector<W::WindowHandle> children;
    // Only the middle child is a tab stop. Tab must skip the first one and land on children[1].
    for (const std::uint32_t extra : {0u, W::WS_TABSTOP, 0u})
    {
        W::WindowCreateInfo info;
        info.className = CWindow::FrameWindowClassName();
        info.parent = frame->GetNativeHandle();
        info.style = W::WS_CHILD | W::WS_VISIBLE | extra;
        children.push_back(TestWindows().CreateWindow(info));
    }
    // The frame's own procedure sees the keys while it has the focus.
    TestWindows().SetFocus(frame->GetNativeHandle());
    PressKey(W::VK_TAB);
    DrainWindowsQueue();
    EXPECT_EQ(TestWindows().GetFocus(), children[1]);
    // These children have no widget objects in the test, so they are destroyed by hand.
    for (const W::WindowHandle child : children)
        TestWindows().DestroyWindow(child);
}

TEST_F(WindowsTest, AcceleratorCommandsReachTheApplication)
{
    std::vector<std::string> log;
    CWindowsTestCommand undo([&log] { log.push_back("undo"); });
    CApplication application(nullptr);
    // The id is chosen by the application, so the message below must carry the returned value and
    // not a fixed number.
    const int id = application.AddAccelerator('z', &undo);
    auto frame = MakeFrame();
    std::vector<W::MessageId> seen;
    // The low word of the parameter holds the command id. The high word of 1 marks the message as
    // coming from an accelerator, as WM_COMMAND has it in Win32.
    TestWindows().Send(frame->GetNativeHandle(), W::WM_COMMAND, static_cast<W::WParam>(id) | 0x10000u, 0);
    EXPECT_EQ(log, std::vector<std::string>{"undo"});
    // An unknown id is the window's to handle.
    TestWindows().Send(frame->GetNativeHandle(), W::WM_COMMAND, 16299u | 0x10000u, 0);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(WindowsTest, FrameWindowWithAMenuBarRunsTheClickedItem)
{
    std::vector<std::string> log;
    CWindowsTestCommand open([&log] { log.push_back("open"); });
    CApplication application(nullptr);
    auto frame = MakeFrame();
    CMenu bar("Main");
    bar.AddItem("File", "");
    CWindowsTestCommand chosen([&log] { log.push_back("chosen"); });
    bar.GetItemChosenEvent().Connect(chosen);
    application.SetMainWindow(frame.get());
    // Taken before the menu is attached, because a menu bar needs room in the window; the equal
    // height afterwards shows that the client area did not pay for it.
    const Orvex::Core::C2DSize client = frame->GetClientSize();
    application.SetMainMenu(&bar);
    EXPECT_EQ(frame->GetClientSize().height, client.height) << "the content keeps its size";

    W::Rect item;
    ASSERT_TRUE(W::GetMenuItemRect(bar.GetNativeHandle(), 0, item));
    const W::Point centre{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
    // Press and release are only fed in here; the click is handled when Run processes the queue.
    TestWindows().InputPointerButton(centre, W::PointerButton::Left, true, 0);
    TestWindows().InputPointerButton(centre, W::PointerButton::Left, false, 10);
    CWindowsTestCommand quit([&application] { application.Quit(); });
    // Choosing the item also quits the application. Without this second command Run would have
    // nothing to end it once the click was handled.
    bar.GetItemChosenEvent().Connect(quit);
    EXPECT_TRUE(application.Run());
    EXPECT_EQ(log, std::vector<std::string>{"chosen"});
    // Both commands are destroyed before the menu, which was declared earlier, so its event must
    // let go of them first.
    bar.GetItemChosenEvent().DisconnectAll(&chosen);
    bar.GetItemChosenEvent().DisconnectAll(&quit);
    // The application outlives the frame, which was declared after it, so it must not keep the
    // pointer.
    application.SetMainWindow(nullptr);
}

// A widget that makes its window with the framework's child class.
class CWindowsChildWidget final : public CWidget
{
public:
    bool Create(IWidget& parent) override { return CreateChild(parent, false, false, 0); }
};

TEST_F(WindowsTest, AWidgetMadeInAWindowBecomesItsContentNotOwned)
{
    // Declared outside the inner scope so that it outlives the first frame, which shows that the
    // frame does not own it.
    CWindowsChildWidget widget;
    widget.SetSize(Orvex::Core::C2DSize(120, 80));
    {
        auto frame = MakeFrame();
        ASSERT_TRUE(widget.CreateInWindow(*frame));
        EXPECT_EQ(TestWindows().Parent(widget.GetNativeHandle()), frame->GetNativeHandle());
        EXPECT_EQ(frame->GetContent(), &widget);
        EXPECT_EQ(GetClientSize(frame->GetNativeHandle()), Orvex::Core::C2DSize(120, 80));
        // After the creation the two stay linked: growing the widget to 150 by 90 takes the client
        // area along.
        widget.SetSize(Orvex::Core::C2DSize(150, 90));
        EXPECT_EQ(GetClientSize(frame->GetNativeHandle()), Orvex::Core::C2DSize(150, 90));
    }
    // The window went without deleting its content; only the native window
    // went with it.
    EXPECT_FALSE(widget.HasNativeHandle());

    // Through the child-creation interface a window object leads to the same.
    auto frame = MakeFrame();
    IChildCreate& creatable = widget;
    ASSERT_TRUE(creatable.AddChildObject(*frame));
    EXPECT_EQ(frame->GetContent(), &widget);
    // Detaches the widget while both objects are still alive.
    frame->SetContent(nullptr, false);

    // A window without its native window takes nothing.
    CFrameWindow notMade;
    CWindowsChildWidget orphan;
    EXPECT_FALSE(orphan.CreateInWindow(notMade));
    EXPECT_FALSE(orphan.HasNativeHandle());
    EXPECT_EQ(notMade.GetContent(), nullptr);
}

TEST_F(WindowsTest, ChildCreationOfWidgetsGoesIntoTheParentWidget)
{
    auto frame = MakeFrame();
    CWidgetBase* frameWidget = GetWidgetAdapter(frame->GetNativeHandle());
    ASSERT_NE(frameWidget, nullptr);
    // Nested widgets are declared from the outside in, so that they are destroyed from the inside
    // out, each before its parent.
    CWindowsChildWidget outer;
    outer.SetSize(Orvex::Core::C2DSize(50, 50));
    ASSERT_TRUE(static_cast<IChildCreate&>(outer).AddChildWidget(*frameWidget));
    CWindowsChildWidget inner;
    ASSERT_TRUE(static_cast<IChildCreate&>(inner).AddChildCreatable(outer));
    EXPECT_EQ(TestWindows().Parent(inner.GetNativeHandle()), outer.GetNativeHandle());
    CWindowsChildWidget third;
    ASSERT_TRUE(static_cast<IChildCreate&>(third).AddChildObject(outer));
    EXPECT_EQ(TestWindows().Parent(third.GetNativeHandle()), outer.GetNativeHandle());
}

TEST_F(WindowsTest, AWindowAddedAsAChildIsOwnedByItsParentsTopLevelWindow)
{
    // A content not owned outlives its window.
    CWindowsChildWidget inOwner;
    auto owner = MakeFrame();
    ASSERT_TRUE(inOwner.CreateInWindow(*owner));

    struct Row
    {
        // Each row takes another route to the same result. The first passes the owner window
        // itself; the others pass a widget inside it, from which the top-level window has to be
        // found.
        const char* name;
        std::function<bool(CFrameWindow&)> add;
    };
    const Row rows[] = {
        {"object", [&](CFrameWindow& w) { return static_cast<IChildCreate&>(w).AddChildObject(*owner); }},
        {"widget", [&](CFrameWindow& w) { return static_cast<IChildCreate&>(w).AddChildWidget(inOwner); }},
        {"creatable", [&](CFrameWindow& w) { return static_cast<IChildCreate&>(w).AddChildCreatable(inOwner); }},
        {"window's own", [&](CFrameWindow& w) { return w.AddChild(inOwner); }},
    };
    for (const Row& row : rows)
    {
        // A fresh window for each route, destroyed before the next one is tried.
        CFrameWindow window;
        ASSERT_TRUE(row.add(window)) << row.name;
        EXPECT_EQ(TestWindows().GetOwner(window.GetNativeHandle()), owner->GetNativeHandle()) << row.name;
        // Owned is not the same as being a child: the new window must not sit inside the owner.
        EXPECT_TRUE(TestWindows().Parent(window.GetNativeHandle()) != owner->GetNativeHandle()) << row.name;
    }

    // Made through its creatable interface with no owner it stands alone.
    CFrameWindow alone;
    ICreatableWindow& creatable = alone;
    ASSERT_TRUE(creatable.Create({}));
    EXPECT_FALSE(TestWindows().GetOwner(alone.GetNativeHandle()));

    // A parent without a native window cannot own it.
    CWindowsChildWidget notMade;
    CFrameWindow refused;
    EXPECT_FALSE(refused.AddChildWidget(notMade));
    EXPECT_FALSE(refused.HasNativeHandle());
}

TEST_F(WindowsTest, AContentDeletedBeforeItsWindowIsForgotten)
{
    auto frame = MakeFrame();
    auto widget = std::make_unique<CWindowsChildWidget>();
    ASSERT_TRUE(widget->CreateInWindow(*frame));
    // The widget goes first and has to tell its window, which would otherwise keep a pointer to
    // freed memory.
    widget.reset();
    EXPECT_EQ(frame->GetContent(), nullptr);
    // Replacing the content and closing the window touch nothing freed.
    frame->SetSize(Orvex::Core::C2DSize(100, 80));
    CWindowsChildWidget next;
    // The new content lives on the stack, so it is set as not owned and taken out again before the
    // window is destroyed.
    frame->SetContent(&next, false);
    frame->SetContent(nullptr, false);
    frame.reset();
}

} // namespace
