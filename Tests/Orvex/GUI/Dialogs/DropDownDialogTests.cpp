/*
 * Drives a drop-down dialog as a user would and checks its answer, the entries of its list and the
 * placing of its parts. For the modal tests, Run creates the window, queues a callback on the
 * dialog's thread invoker and enters DoModal; the callback then works from inside the loop and has
 * to bring the dialog to an end, since DoModal returns only after that. The item and layout tests
 * call Create alone and inspect the window without any loop.
 */
#include "Orvex/GUI/Dialogs/CDropDownDialog.h"

#include "../Widgets/ControlWidgetFixture.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::GUI::Dialogs::CDropDownDialog;

// Adapts a callable to ICommand, so that a lambda can be queued on a thread invoker.
class CRunCommand final : public Orvex::Core::ICommand
{
public:
    explicit CRunCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

class DropDownDialogTest : public ControlWidgetTest
{
protected:
    void Fill(std::initializer_list<const char*> items)
    {
        for (const char* item : items)
            m_dialog.AddItem(item);
    }
    // Makes the window, then runs the modal loop with `inside` queued on it.
    bool Run(const std::function<void()>& inside, int& index)
    {
        m_dialog.SetOwnerHandle(m_top);
        EXPECT_TRUE(m_dialog.Create(m_top));
        // This command sits on the stack and is queued with false, while the one allocated with
        // new in the Escape row is queued with true. It stays alive long enough because DoModal
        // runs the loop within this same frame.
        CRunCommand command([&] {
            inside();
        });
        m_dialog.GetThreadInvoker().InvokeAsync(&command, false);
        return m_dialog.DoModal(index);
    }
    // GetWindowRect answers in screen coordinates, so the screen position of the client point (0,
    // 0) is subtracted from each edge. A widget at screen x 130 in a client area starting at x 110
    // is reported at 20.
    W::Rect RectInDialog(const Orvex::GUI::IWidget& widget)
    {
        W::Rect rect;
        m_system.GetWindowRect(widget.GetNativeHandle(), rect);
        W::Rect dialog;
        m_system.GetWindowRect(m_dialog.GetNativeHandle(), dialog);
        W::Point origin{0, 0};
        m_system.ClientToScreen(m_dialog.GetNativeHandle(), origin);
        return W::Rect{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
    }

    CDropDownDialog m_dialog;
};

TEST_F(DropDownDialogTest, OkWithoutItemsAnswersTrueAndNoSelection)
{
    // Starts at a value that is neither -1 nor a valid entry, so the check below proves that
    // DoModal wrote the index.
    int index = 7;
    EXPECT_TRUE(Run([&] { m_dialog.GetOkButton().Click(); }, index));
    EXPECT_EQ(index, -1);
    EXPECT_FALSE(m_dialog.HasNativeHandle()) << "the press destroys the window";
    EXPECT_TRUE(m_system.IsWindowEnabled(m_top)) << "the owner is enabled again";
}

TEST_F(DropDownDialogTest, ReturnPressesOkWithTheListsSelection)
{
    Fill({"one", "two", "three"});
    int index = -5;
    EXPECT_TRUE(Run(
        [&] {
            EXPECT_FALSE(m_system.IsWindowEnabled(m_top)) << "the owner is disabled while modal";
            EXPECT_TRUE(m_dialog.GetList().HasFocus()) << "the list has the focus";
            EXPECT_EQ(m_dialog.GetList().GetSelectedIndex(), 0);
            m_dialog.GetList().SetSelectedIndex(2);
            // The key is given to the window system without naming a window, so it depends on the
            // focus checked above.
            W::KeyInput key;
            key.key = W::VK_RETURN;
            m_system.InputKey(key);
            key.down = false;
            m_system.InputKey(key);
        },
        index));
    EXPECT_EQ(index, 2);
}

TEST_F(DropDownDialogTest, CancelOrClosingAnswerFalse)
{
    struct Row
    {
        const char* name;
        std::function<void()> end;
        int index;
    };
    // Cancel still reports the selected index 1, whereas closing by WM_CLOSE reports -1; both
    // answer false.
    const Row rows[] = {
        {"Cancel", [this] { m_dialog.GetCancelButton().Click(); }, 1},
        {"closed", [this] { m_system.Post(m_dialog.GetNativeHandle(), W::WM_CLOSE, 0, 0); }, -1},
        {"Escape on the dropped list closes the list only, then Cancel",
         [this] {
             m_system.Send(m_dialog.GetList().GetNativeHandle(), C::CB_SHOWDROPDOWN, 1, 0);
             W::KeyInput key;
             key.key = W::VK_ESCAPE;
             m_system.InputKey(key);
             key.down = false;
             m_system.InputKey(key);
             // Allocated with new because it runs from the loop after this lambda has returned,
             // once the Escape key has had its effect.
             CRunCommand* cancel = new CRunCommand([this] {
                 EXPECT_TRUE(m_dialog.HasNativeHandle()) << "Escape ended the list, not the dialog";
                 m_dialog.GetCancelButton().Click();
             });
             m_dialog.GetThreadInvoker().InvokeAsync(cancel, true);
         },
         1},
    };
    for (const Row& row : rows)
    {
        // All rows share one dialog that keeps its items, so the list grows from two entries to
        // four and then six; index 1 is "b" in each of them.
        Fill({"a"});
        Fill({"b"});
        int index = 9;
        EXPECT_FALSE(Run(
            [&] {
                m_dialog.GetList().SetSelectedIndex(1);
                row.end();
            },
            index))
            << row.name;
        EXPECT_EQ(index, row.index) << row.name;
    }
}

TEST_F(DropDownDialogTest, ItemsAreReadOnlyWhenTheWindowIsMade)
{
    Fill({"one", "two"});
    m_dialog.SetMessage("Pick a plug-in");
    ASSERT_TRUE(m_dialog.Create(m_top));
    // An item added after Create does not reach the existing list, which stays at two until a new
    // window is made.
    m_dialog.AddItem("late");
    EXPECT_EQ(m_dialog.GetList().GetCount(), 2);
    EXPECT_STREQ(m_dialog.GetMessage().GetTextValue().GetValue(), "Pick a plug-in");
    m_dialog.DestroyNative();
    // The next window reads them all again.
    ASSERT_TRUE(m_dialog.Create(m_top));
    EXPECT_EQ(m_dialog.GetList().GetCount(), 3);
    EXPECT_EQ(m_system.GetWindowText(m_dialog.GetOkButton().GetNativeHandle()), "Ok");
    EXPECT_EQ(m_system.GetWindowText(m_dialog.GetCancelButton().GetNativeHandle()), "Cancel");
}

TEST_F(DropDownDialogTest, TheMessageIsCentredAboveTheFullWidthListWithOkAndCancelRightAlignedUnderIt)
{
    Fill({"a fairly long entry of the list"});
    m_dialog.SetMessage("Choose the plug-in to load from this shell:");
    ASSERT_TRUE(m_dialog.Create(m_top));
    const W::Rect message = RectInDialog(m_dialog.GetMessageHost());
    const W::Rect list = RectInDialog(m_dialog.GetList());
    const W::Rect ok = RectInDialog(m_dialog.GetOkButton());
    const W::Rect cancel = RectInDialog(m_dialog.GetCancelButton());
    W::Rect client;
    m_system.GetClientRect(m_dialog.GetNativeHandle(), client);
    EXPECT_EQ(message.top, 10);
    EXPECT_GT(message.Width(), 150) << "the message's own width";
    // Compares doubled centres to avoid halving. A 260 wide message in a 301 wide client area may
    // span 20 to 280: 300 against 301, the one pixel allowed.
    EXPECT_LE(std::abs((message.left + message.right) - (client.left + client.right)), 1) << "centred";
    EXPECT_EQ(list.top, message.bottom + 5);
    EXPECT_EQ(list.left, 20);
    EXPECT_EQ(list.right, client.right - 20) << "as wide as the column";
    // The 40 is the margin of 20 on both sides.
    EXPECT_GE(client.Width(), message.Width() + 40) << "the window fits the message";
    EXPECT_GE(ok.top, list.bottom + 5);
    EXPECT_EQ(ok.top, cancel.top);
    EXPECT_EQ(cancel.left, ok.right + 10);
    EXPECT_EQ(cancel.right, client.right - 20) << "right-aligned";
    EXPECT_EQ(cancel.bottom, client.bottom - 10);
    EXPECT_EQ(m_system.GetOwner(m_dialog.GetNativeHandle()), m_top);
}

} // namespace
} // namespace OrvexTest
