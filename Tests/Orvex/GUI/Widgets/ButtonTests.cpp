/*
 * Drives push buttons and check boxes with simulated input and messages, and checks the text and
 * style they show and the order in which they report a click. The logging widgets write to one
 * vector both from their click handler and from a command connected to their clicked event, so
 * comparing that vector with an expected list checks order and number at once. A typical test sets
 * position and size, creates the widget under the fixture's parent, injects input, lets the
 * message queue drain and then compares.
 */
#include "ControlWidgetFixture.h"
#include "RecordingControlWidget.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/IButtonEventsHandler.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::Widgets::CButton;
using Orvex::GUI::Widgets::CCheckBoxBase;

// Keeps a reference to the log, so the vector must outlive the command. Each Execute appends the
// entry given at construction.
class CLogCommand final : public Orvex::Core::ICommand
{
public:
    CLogCommand(std::vector<std::string>& log, std::string entry) : m_log(log), m_entry(std::move(entry)) {}
    void Execute() override { m_log.push_back(m_entry); }

private:
    std::vector<std::string>& m_log;
    std::string m_entry;
};

// Logs a click twice, once from the virtual handler and once from the event, so a test can tell
// which ran first. It is not final because TRecordingControlWidget is instantiated over it.
class CLoggingButton : public CButton
{
public:
    explicit CLoggingButton(std::vector<std::string>& log) : m_log(log), m_clicked(log, "clicked event")
    {
        GetClickedEvent().Connect(m_clicked);
    }
    // m_clicked is a member and so is destroyed before the CButton base; disconnecting here keeps
    // the event from holding a pointer to a dead command.
    ~CLoggingButton() override { GetClickedEvent().DisconnectAll(&m_clicked); }

protected:
    void OnClicked() override { m_log.push_back("OnClicked"); }

private:
    std::vector<std::string>& m_log;
    CLogCommand m_clicked;
};

// A check box whose handler and clicked event log the state they read.
class CLoggingCheckBox final : public CCheckBoxBase, private Orvex::GUI::IButtonEventsHandler
{
public:
    // m_clicked only stores the reference to this box and first reads through it in Execute, so it
    // can be given *this during construction.
    explicit CLoggingCheckBox(std::vector<std::string>& log) : m_log(log), m_clicked(*this) { GetClickedEvent().Connect(m_clicked); }
    ~CLoggingCheckBox() override { GetClickedEvent().DisconnectAll(&m_clicked); }
    Orvex::GUI::IButtonEventsHandler* GetEventsHandler() override { return this; }

private:
    // The state is read at the moment of the call, so the entry shows whether the toggle had
    // already happened.
    void OnClick() override { m_log.push_back(std::string("OnClick ") + (IsChecked() ? "checked" : "unchecked")); }

    class CClicked final : public Orvex::Core::ICommand
    {
    public:
        explicit CClicked(CLoggingCheckBox& box) : m_box(box) {}
        void Execute() override
        {
            m_box.m_log.push_back(std::string("clicked event ") + (m_box.IsChecked() ? "checked" : "unchecked"));
        }

    private:
        CLoggingCheckBox& m_box;
    };

    std::vector<std::string>& m_log;
    CClicked m_clicked;
};

class ButtonTest : public ControlWidgetTest
{
protected:
    bool HasDefaultStyle(const CButton& button) const
    {
        return (m_system.GetStyle(button.GetNativeHandle()) & C::BS_DEFPUSHBUTTON) != 0;
    }
    // Position and size are set before Create, so the control is made in its place. The ASSERT
    // returns from this helper only: a failed Create is recorded, but the calling test goes on.
    void Place(Orvex::GUI::CWidget& widget, C2DPoint at, C2DSize size)
    {
        widget.SetPosition(at);
        widget.SetSize(size);
        ASSERT_TRUE(widget.Create(*m_parent));
    }
};

TEST_F(ButtonTest, TextSetBeforeCreateIsShownAndCheckBoxLabelsOnlyAfter)
{
    CButton button;
    // The escapes are the three UTF-8 bytes of U+2192, an arrow, so the check also covers text
    // outside ASCII.
    button.SetText("Go \xE2\x86\x92");
    ASSERT_TRUE(button.Create(*m_parent));
    EXPECT_EQ(m_system.GetWindowText(button.GetNativeHandle()), "Go \xE2\x86\x92");
    button.SetText("Stop");
    EXPECT_EQ(m_system.GetWindowText(button.GetNativeHandle()), "Stop");

    std::vector<std::string> log;
    CLoggingCheckBox box(log);
    box.SetText("Learn");
    ASSERT_TRUE(box.Create(*m_parent));
    EXPECT_EQ(m_system.GetWindowText(box.GetNativeHandle()), "") << "a label set before Create is not shown";
    // The text is the same as before Create, yet it must reach the control now; skipping the call
    // as "no change" would leave the label empty.
    box.SetText("Learn");
    EXPECT_EQ(m_system.GetWindowText(box.GetNativeHandle()), "Learn");
}

TEST_F(ButtonTest, TheFocusedButtonIsTheDefaultOneAlsoAfterItsOwnerMadeItSo)
{
    CButton first;
    first.SetDefault(true);
    Place(first, C2DPoint(10, 10), C2DSize(75, 23));
    EXPECT_TRUE(HasDefaultStyle(first)) << "default at Create";
    CButton second;
    Place(second, C2DPoint(100, 10), C2DSize(75, 23));
    EXPECT_FALSE(HasDefaultStyle(second));

    second.SetFocus(true);
    Pump();
    EXPECT_TRUE(HasDefaultStyle(second)) << "focus in";
    first.SetFocus(true);
    Pump();
    EXPECT_FALSE(HasDefaultStyle(second)) << "focus out";
    EXPECT_TRUE(first.IsDefault());

    // Made default by its owner while another has the focus, then focused
    // and left: the style goes with the focus.
    second.SetDefault(true);
    // The focus is still on first here, so the style can only come from SetDefault.
    EXPECT_TRUE(HasDefaultStyle(second));
    // If focus-in remembered the earlier default state and focus-out restored it, second would end
    // up as default; the checks below require that it does not.
    second.SetFocus(true);
    Pump();
    first.SetFocus(true);
    Pump();
    EXPECT_FALSE(HasDefaultStyle(second));
    EXPECT_FALSE(second.IsDefault());
}

TEST_F(ButtonTest, EnterOnTheFocusedButtonClicksItOnce)
{
    std::vector<std::string> log;
    TRecordingControlWidget<CLoggingButton> button(log);
    Place(button, C2DPoint(10, 10), C2DSize(75, 23));
    button.SetFocus(true);
    Pump();
    // Drops the messages from creation and focusing, so the count below covers only the Enter key.
    button.received.clear();
    Press(W::VK_RETURN);
    // One BM_CLICK shows that Enter reaches the button as a click message; the log then shows that
    // this message gives one handler call and one event.
    EXPECT_EQ(button.Received(C::BM_CLICK).size(), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"OnClicked", "clicked event"}));

    // The mouse and Space click it the same way.
    log.clear();
    ClickAt(W::Point{20, 20});
    Press(W::VK_SPACE);
    EXPECT_EQ(log, (std::vector<std::string>{"OnClicked", "clicked event", "OnClicked", "clicked event"}));
}

TEST_F(ButtonTest, AReflectedDoubleClickOrOtherNotificationClicksNothing)
{
    std::vector<std::string> log;
    CLoggingButton button(log);
    Place(button, C2DPoint(10, 10), C2DSize(75, 23));
    const W::WindowHandle control = button.GetNativeHandle();
    // The reflected command is sent straight to the control, so neither the mouse nor the parent
    // takes part and only the notification code varies.
    for (const std::uint32_t code : {C::BN_DOUBLECLICKED, std::uint32_t{6}, std::uint32_t{7}})
        m_system.Send(control, Orvex::GUI::WidgetMessages::kReflectedCommand, C::MakeCommandParam(0, code),
                      static_cast<W::LParam>(control.Value()));
    EXPECT_TRUE(log.empty());
    // The same message with BN_CLICKED does click, which shows that the log stayed empty because
    // of the codes and not because the message went astray.
    m_system.Send(control, Orvex::GUI::WidgetMessages::kReflectedCommand, C::MakeCommandParam(0, C::BN_CLICKED),
                  static_cast<W::LParam>(control.Value()));
    EXPECT_EQ(log, (std::vector<std::string>{"OnClicked", "clicked event"}));
}

TEST_F(ButtonTest, CheckBoxTogglesFirstThenRunsItsHandlerThenItsClickedEvent)
{
    std::vector<std::string> log;
    CLoggingCheckBox box(log);
    box.SetPushLike(true);
    Place(box, C2DPoint(10, 10), C2DSize(60, 20));
    EXPECT_NE(m_system.GetStyle(box.GetNativeHandle()) & C::BS_PUSHLIKE, 0u) << "push-like before Create";
    EXPECT_FALSE(box.IsChecked());

    // The box starts unchecked, so "checked" in both entries means the toggle came before the
    // handler and the event.
    ClickAt(W::Point{20, 15});
    EXPECT_EQ(log, (std::vector<std::string>{"OnClick checked", "clicked event checked"}));
    log.clear();
    box.SetFocus(true);
    Press(W::VK_SPACE);
    EXPECT_EQ(log, (std::vector<std::string>{"OnClick unchecked", "clicked event unchecked"}));

    // Set from code: no click.
    log.clear();
    box.SetChecked(true);
    EXPECT_TRUE(box.IsChecked());
    EXPECT_TRUE(log.empty());
    box.SetPushLike(false);
    EXPECT_EQ(m_system.GetStyle(box.GetNativeHandle()) & C::BS_PUSHLIKE, 0u);
}

TEST_F(ButtonTest, ButtonsPaintOverTheirParentsBackground)
{
    std::vector<std::string> log;
    // Records each SetPaintOnErase value and passes it on, so the parent still behaves as usual.
    // It is declared before the two controls and is therefore destroyed after them.
    class CErasingParent final : public Orvex::GUI::CWidget
    {
    public:
        void SetPaintOnErase(bool on) override
        {
            switches.push_back(on);
            CWidget::SetPaintOnErase(on);
        }
        bool Create(Orvex::GUI::IWidget& parent) override { return CreateChild(parent, false, false, 0); }
        std::vector<bool> switches;
    } parent;
    Place(parent, C2DPoint(0, 0), C2DSize(200, 100));
    CButton button;
    CLoggingCheckBox box(log);
    button.SetPosition(C2DPoint(5, 5));
    box.SetPosition(C2DPoint(5, 40));
    ASSERT_TRUE(button.Create(parent));
    ASSERT_TRUE(box.Create(parent));
    Pump();
    parent.switches.clear();
    m_system.UpdateWindow(button.GetNativeHandle());
    m_system.UpdateWindow(box.GetNativeHandle());
    // Pump may already have painted both controls, so this gives the next UpdateWindow something
    // to paint.
    button.InvalidateAll();
    m_system.UpdateWindow(button.GetNativeHandle());
    ASSERT_FALSE(parent.switches.empty()) << "a paint switched the parent";
    // Even entries must be true and odd ones false: two paints would log true, false, true, false,
    // and two switches on in a row fail at the second.
    for (std::size_t i = 0; i < parent.switches.size(); ++i)
        EXPECT_EQ(parent.switches[i], i % 2 == 0) << "on, then off again, at " << i;
}

} // namespace
} // namespace OrvexTest
