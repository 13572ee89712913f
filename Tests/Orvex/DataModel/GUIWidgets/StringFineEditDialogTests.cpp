#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"

#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Platform/Windowing/Controls/CommonControls.h"

#include "Orvex/DataModel/InfoTestHelpers.h"
#include "Orvex/GUI/Widgets/ControlWidgetFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// The string fine-edit dialog over the headless window layer: how it opens,
// what closes it, and the capture that spans its window.
namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::DataModel::GUIWidgets::CGUISysStringEditBox;
using Orvex::DataModel::GUIWidgets::CGUISysStringFineEditDialog;
using Orvex::DataModel::Objects::CCaptureString;
using OrvexTest::InfoTest::CEventWatcher;

class StringFineEditDialog : public ControlWidgetTest
{
protected:
    StringFineEditDialog() : m_begins(m_string.GetBeginCaptureEvent()), m_ends(m_string.GetEndCaptureEvent())
    {
        m_string.GetEditableInfo().SetName("Preset name");
        m_string.SetValue("old");
    }
    void TearDown() override
    {
        m_dialog.reset();
        ControlWidgetTest::TearDown();
    }
    // The owners' calling order: hidden, created, placed, shown on top.
    CGUISysStringFineEditDialog& Open(int width = 0)
    {
        m_dialog = std::make_unique<CGUISysStringFineEditDialog>(&m_string);
        if (width > 0)
            m_dialog->SetWidth(width);
        m_dialog->Show(false);
        EXPECT_TRUE(m_dialog->Create(m_top));
        m_dialog->SetPosition(C2DPoint(150, 150));
        m_dialog->SetTopMost();
        m_dialog->Show(true);
        Pump();
        return *m_dialog;
    }
    bool IsOpen() const { return m_dialog->HasNativeHandle(); }
    // One capture spanned the window, the edit box's nested inside it.
    void ExpectClosedAfterOneCapture()
    {
        EXPECT_FALSE(IsOpen());
        EXPECT_FALSE(m_string.IsCaptured());
        EXPECT_EQ(m_begins.Count(), 1);
        EXPECT_EQ(m_ends.Count(), 1);
    }

    CCaptureString m_string;
    CEventWatcher m_begins;
    CEventWatcher m_ends;
    std::unique_ptr<CGUISysStringFineEditDialog> m_dialog;
};

TEST_F(StringFineEditDialog, OpensFocusedWithTheWholeTextSelected)
{
    CGUISysStringFineEditDialog& dialog = Open();
    EXPECT_STREQ(dialog.GetTitle(), "Preset name");
    EXPECT_TRUE(dialog.GetEditBox().HasFocus());
    EXPECT_EQ(dialog.GetEditBox().GetSize().width, 110);
    EXPECT_TRUE(m_string.IsCaptured());
    std::uint32_t start = 0, end = 0;
    m_system.Send(dialog.GetEditBox().GetNativeHandle(), W::Controls::EM_GETSEL, reinterpret_cast<W::WParam>(&start),
                  reinterpret_cast<W::LParam>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 3u);
    // The window fits the box.
    EXPECT_EQ(dialog.GetClientSize().width, 110);
}

TEST_F(StringFineEditDialog, TakesTheWidthItIsGiven)
{
    EXPECT_EQ(Open(120).GetEditBox().GetSize().width, 120);
}

TEST_F(StringFineEditDialog, EnterWritesTheTypedTextAndCloses)
{
    Open();
    Type(u"new");
    EXPECT_TRUE(IsOpen());
    Press(W::VK_RETURN);
    EXPECT_STREQ(m_string.GetValue(), "new");
    ExpectClosedAfterOneCapture();
}

TEST_F(StringFineEditDialog, FocusGoneElsewhereWritesAndCloses)
{
    // Another edit box in the owner's corner, which the dialog does not cover.
    CCaptureString otherString("");
    CGUISysStringEditBox other(&otherString);
    other.SetPosition(C2DPoint(10, 10));
    ASSERT_TRUE(other.Create(*m_parent));
    struct Case
    {
        const char* name;
        std::function<void()> leave;
    };
    const Case cases[] = {
        {"focus given away", [&] { m_system.SetFocus(m_top); }},
        {"click in another box",
         [&] {
             ClickAt(W::Point{20, 20});
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_begins.Reset();
        m_ends.Reset();
        Open();
        Type(u"elsewhere");
        c.leave();
        Pump();
        EXPECT_STREQ(m_string.GetValue(), "elsewhere");
        ExpectClosedAfterOneCapture();
        m_string.SetValue("old");
    }
}

TEST_F(StringFineEditDialog, EscapeCloses)
{
    Open();
    Press(W::VK_ESCAPE);
    ExpectClosedAfterOneCapture();
}

TEST_F(StringFineEditDialog, FocusKeptInsideKeepsItOpen)
{
    CGUISysStringFineEditDialog& dialog = Open();
    // The window's own focus changes while the box keeps the focus...
    m_system.Send(dialog.GetNativeHandle(), W::WM_KILLFOCUS, 0, 0);
    Pump();
    EXPECT_TRUE(IsOpen());
    // ... and the focus moving from the box to the window's frame.
    m_system.SetFocus(dialog.GetNativeHandle());
    Pump();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(m_string.IsCaptured());
    EXPECT_EQ(m_ends.Count(), 0);
}

TEST_F(StringFineEditDialog, TheWindowLosingTheFocusClosesAfterTheMessage)
{
    CGUISysStringFineEditDialog& dialog = Open();
    m_system.SetFocus(dialog.GetNativeHandle());
    Pump();
    m_system.SetFocus(m_top);
    EXPECT_TRUE(IsOpen()) << "closed from the queue, not inside the focus message";
    Pump();
    ExpectClosedAfterOneCapture();
}

TEST_F(StringFineEditDialog, AQueuedCloseOutlivingItsWindowDoesNothing)
{
    CGUISysStringFineEditDialog& dialog = Open();
    m_system.SetFocus(dialog.GetNativeHandle());
    Pump();
    m_system.SetFocus(m_top);
    // The window goes before the queued close runs, and a new one is made.
    dialog.DestroyNative();
    EXPECT_FALSE(IsOpen());
    ASSERT_TRUE(dialog.Create(m_top));
    dialog.Show(true);
    Pump();
    EXPECT_TRUE(IsOpen());
    EXPECT_TRUE(m_string.IsCaptured());
    EXPECT_EQ(m_begins.Count(), 2);
    EXPECT_EQ(m_ends.Count(), 1);

    // A queued close of a deleted dialog is dropped with it.
    m_system.SetFocus(dialog.GetNativeHandle());
    Pump();
    m_system.SetFocus(m_top);
    m_dialog.reset();
    Pump();
    EXPECT_FALSE(m_string.IsCaptured());
    EXPECT_EQ(m_begins.Count(), m_ends.Count());
}

TEST_F(StringFineEditDialog, DeletingAClosedDialogIsSafe)
{
    Open();
    Press(W::VK_RETURN);
    ASSERT_FALSE(IsOpen());
    m_dialog.reset();
    m_string.SetValue("after");
    EXPECT_EQ(m_begins.Count(), m_ends.Count());
}

} // namespace
} // namespace OrvexTest
