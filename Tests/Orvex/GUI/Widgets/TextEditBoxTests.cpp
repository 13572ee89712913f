/*
 * Types into a native text edit box and checks when its text reaches the capture text behind it,
 * and when a value set elsewhere reaches the box. CRecordedText puts the value's writes, the begin
 * and end of a capture and the box's Enter event into one log, so their order can be compared as a
 * single list. The fixture creates the box, focuses it and clears the log; the tests then press
 * keys or move the focus and compare the log, the value and the text held by the control. The last
 * test covers colours and painting.
 */
#include "ControlWidgetFixture.h"
#include "RecordingControlWidget.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
namespace R = Platform::Raster;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::Widgets::CTextEditBoxBase;

// A capture text that logs its writes and capture brackets, and a box's
// Enter event, into one sequence.
class CRecordedText
{
public:
    // The lambdas capture this, so the object has to stay where it was built: the commands of a
    // copy would go on filling the first object's log.
    CRecordedText()
        : m_written(*this, [this] { log.push_back("write " + std::string(text.GetValue())); }),
          m_begun(*this, [this] { log.push_back("begin"); }), m_ended(*this, [this] { log.push_back("end"); }),
          m_enter(*this, [this] { log.push_back("enter"); })
    {
        text.GetValueChangedEvent().Connect(m_written);
        text.GetBeginCaptureEvent().Connect(m_begun);
        text.GetEndCaptureEvent().Connect(m_ended);
    }
    // The commands are members of this object, so they come off the events before they are
    // destroyed. m_enter is not among them: it is connected to the box's event, and the fixture's
    // TearDown takes it off.
    ~CRecordedText()
    {
        text.GetValueChangedEvent().DisconnectAll(&m_written);
        text.GetBeginCaptureEvent().DisconnectAll(&m_begun);
        text.GetEndCaptureEvent().DisconnectAll(&m_ended);
    }
    Orvex::Core::ICommand& EnterCommand() { return m_enter; }

    Orvex::DataModel::CCaptureText text;
    std::vector<std::string> log;

private:
    // Makes a command out of a function. The first constructor argument is ignored; what Execute
    // can reach is what the lambda captured.
    class CEntry final : public Orvex::Core::ICommand
    {
    public:
        CEntry(CRecordedText&, std::function<void()> run) : m_run(std::move(run)) {}
        void Execute() override { m_run(); }

    private:
        std::function<void()> m_run;
    };
    CEntry m_written;
    CEntry m_begun;
    CEntry m_ended;
    CEntry m_enter;
};

class TextEditBoxTest : public ControlWidgetTest
{
protected:
    void TearDown() override
    {
        // DisconnectAll, since a test may call CreateFocused more than once and so connect the
        // same command several times.
        m_box.GetEnterEvent().DisconnectAll(&m_value.EnterCommand());
        ControlWidgetTest::TearDown();
    }
    // The box at (10, 10), 120 x 23, focused, with an empty log.
    void CreateFocused(bool changeOnType)
    {
        m_box.SetChangeOnType(changeOnType);
        m_box.SetPosition(C2DPoint(10, 10));
        m_box.SetSize(C2DSize(120, 23));
        ASSERT_TRUE(m_box.Create(*m_parent));
        m_box.GetEnterEvent().Connect(m_value.EnterCommand());
        // Taking the focus begins a capture, which is logged. The log is therefore cleared after
        // the pump, and a test's expected list starts with what the test itself does.
        m_box.SetFocus(true);
        Pump();
        m_value.log.clear();
        m_box.received.clear();
    }
    // Gives the focus to the top window; the pump then lets the box handle the loss, which writes
    // pending text and ends the capture.
    void LoseFocus()
    {
        m_system.SetFocus(m_top);
        Pump();
    }
    // Asks the control itself for its text, so a test sees what is displayed and not what the box
    // object or the value believes.
    std::u16string Shown()
    {
        const W::WindowHandle control = m_box.GetNativeHandle();
        // One unit more than the length, for the terminator WM_GETTEXT writes. Its answer leaves
        // the terminator out, so the resize cuts it off: "ab" needs a buffer of 3 and comes back
        // as 2.
        std::u16string text(static_cast<std::size_t>(m_system.Send(control, W::WM_GETTEXTLENGTH, 0, 0)) + 1, u'\0');
        text.resize(static_cast<std::size_t>(
            m_system.Send(control, W::WM_GETTEXT, text.size(), reinterpret_cast<W::LParam>(text.data()))));
        return text;
    }

    // Declared before m_box, which is built from m_value.text and so has to be destroyed first.
    CRecordedText m_value;
    TRecordingControlWidget<CTextEditBoxBase> m_box{m_value.text};
};

TEST_F(TextEditBoxTest, TypedTextIsWrittenAtEachEditOrOnlyWhenTheBoxIsLeft)
{
    for (const bool changeOnType : {true, false})
    {
        SCOPED_TRACE(changeOnType ? "change on type" : "written on leaving");
        // The first round leaves "ab" behind; without the reset the second round's keys would be
        // added to it. This write and any refresh it causes are cleared from the logs by
        // CreateFocused.
        m_value.text.SetValue("");
        CreateFocused(changeOnType);
        Type(u"ab");
        if (changeOnType)
            EXPECT_EQ(m_value.log, (std::vector<std::string>{"write a", "write ab"}));
        else
            EXPECT_TRUE(m_value.log.empty());
        m_value.log.clear();
        LoseFocus();
        if (changeOnType)
            EXPECT_EQ(m_value.log, (std::vector<std::string>{"write ab", "end"}))
                << "the typed text is written once more on leaving";
        else
            EXPECT_EQ(m_value.log, (std::vector<std::string>{"write ab", "end"}));
        EXPECT_STREQ(m_value.text.GetValue(), "ab");
        EXPECT_TRUE(m_box.Received(W::WM_SETTEXT).empty()) << "its own writes never come back";
    }
}

TEST_F(TextEditBoxTest, OnlyKeysThatMayChangeTheTextMarkItForWritingOnLeaving)
{
    struct Row
    {
        // written tells whether leaving the box after the key has to log a write ahead of the
        // "end".
        const char* name;
        std::function<void()> act;
        bool written;
    };
    // The rows share one box and run in order, so each starts from the text the one before left:
    // once Backspace has removed the full selection, Escape and Delete meet an empty text and
    // still have to cause a write. What counts is the key, not whether the text differs.
    const Row rows[] = {
        {"Ctrl+C", [this] { Chord(W::VK_CONTROL, 'C'); }, false},
        {"Backspace", [this] { Press(W::VK_BACK); }, true},
        {"Escape", [this] { Press(W::VK_ESCAPE); }, true},
        {"Delete", [this] { Press(W::VK_DELETE); }, true},
        {"Left", [this] { Press(W::VK_LEFT); }, false},
        {"Ctrl+X", [this] { Chord(W::VK_CONTROL, 'X'); }, true},
        {"Ctrl+V", [this] { Chord(W::VK_CONTROL, 'V'); }, true},
    };
    m_value.text.SetValue("xyz");
    CreateFocused(false);
    for (const Row& row : rows)
    {
        // The previous row left the box, so it is focused again; the "begin" this logs is dropped
        // by the clear below.
        m_box.SetFocus(true);
        Pump();
        m_box.SelectAll();
        m_value.log.clear();
        row.act();
        LoseFocus();
        // The expected text is read from the box after the key, so a row need not say what its key
        // makes of the text.
        std::vector<std::string> expected;
        if (row.written)
            expected.push_back("write " + std::string(m_box.GetText()));
        expected.push_back("end");
        EXPECT_EQ(m_value.log, expected) << row.name;
    }
}

TEST_F(TextEditBoxTest, EnterWritesTheTextThenNotifiesAndRestartsTheCaptureWithoutInsertingAnything)
{
    m_value.text.SetValue("");
    CreateFocused(false);
    Type(u"ab");
    Press(W::VK_RETURN);
    // Enter acts like leaving and coming back: pending text is written, the capture ends and a new
    // one begins. The Enter event comes last, so its handler already finds "ab" in the value.
    EXPECT_EQ(m_value.log, (std::vector<std::string>{"write ab", "end", "begin", "enter"}));
    EXPECT_EQ(Shown(), u"ab");
    m_value.log.clear();
    Press(W::VK_RETURN);
    EXPECT_EQ(m_value.log, (std::vector<std::string>{"end", "begin", "enter"})) << "nothing typed: nothing written";
    EXPECT_TRUE(m_box.HasFocus());

    m_value.log.clear();
    Press(W::VK_TAB);
    m_box.SetFocus(true);
    Pump();
    EXPECT_EQ(Shown(), u"ab") << "Tab is not inserted";
}

TEST_F(TextEditBoxTest, AValueChangedElsewhereIsShownUnlessTheBoxShowsItAlready)
{
    m_value.text.SetValue("same");
    CreateFocused(true);
    // Setting an equal value still raises the changed event, which is why the log holds two
    // entries at the end of this test; the box must compare and leave the control alone.
    m_value.text.SetValue("same");
    EXPECT_TRUE(m_box.Received(W::WM_SETTEXT).empty());
    m_value.text.SetValue("other \xC3\xA9");
    EXPECT_EQ(m_box.Received(W::WM_SETTEXT).size(), 1u);
    EXPECT_EQ(Shown(), u"other \u00E9");
    // One entry for each SetValue above. A third would mean that the refresh was taken for typing
    // and written back.
    EXPECT_TRUE(m_value.log.size() == 2u && m_value.log[1] == "write other \xC3\xA9")
        << "a refresh from the value writes nothing back";
}

TEST_F(TextEditBoxTest, WithoutEdgesNoClientEdgeAndSelectAllCoversATextOfWideCharacters)
{
    m_box.SetShowEdges(false);
    // Two characters of two UTF-8 bytes each: four bytes in the value, but two units in the
    // control.
    m_value.text.SetValue("\xC3\xA9\xC3\xA9");
    CreateFocused(true);
    EXPECT_EQ(m_system.GetExStyle(m_box.GetNativeHandle()) & W::WS_EX_CLIENTEDGE, 0u);
    m_box.SelectAll();
    const W::LResult selection = m_system.Send(m_box.GetNativeHandle(), C::EM_GETSEL, 0, 0);
    // EM_GETSEL packs the start of the selection into the low word and its end into the high word.
    EXPECT_EQ(selection & 0xFFFF, 0);
    EXPECT_EQ((selection >> 16) & 0xFFFF, 2) << "the byte length clamps to the two characters";
    Type(u"z");
    EXPECT_STREQ(m_value.text.GetValue(), "z") << "the whole text was selected";
}

TEST_F(TextEditBoxTest, TheParentsColourQuestionGetsTheBoxColoursAndABrushThatLastsOnePaint)
{
    // Three different colours, so that a mix-up shows. A ColorRef has red in its lowest byte: the
    // text is red, the background green and the edit background blue.
    m_box.SetTextColor(0x000000FFu);
    m_box.SetBackgroundColor(0x0000FF00u);
    m_box.SetEditBackgroundColor(0x00FF0000u);
    CreateFocused(true);
    const W::WindowHandle control = m_box.GetNativeHandle();
    const R::DCHandle dc = R::CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    for (const W::MessageId id :
         {Orvex::GUI::WidgetMessages::kReflectedColorEdit, Orvex::GUI::WidgetMessages::kReflectedColorStatic})
    {
        // The question carries the device context in WParam and the asking control in LParam; the
        // answer is the brush handle. The box colour goes into the brush, while the text and edit
        // background colours are set on the device context.
        const auto brush = reinterpret_cast<R::BrushHandle>(
            m_system.Send(control, id, reinterpret_cast<W::WParam>(dc), static_cast<W::LParam>(control.Value())));
        ASSERT_NE(brush, nullptr);
        R::ColorRef color = 0;
        ASSERT_TRUE(R::GetBrushColor(brush, color));
        EXPECT_EQ(color, 0x0000FF00u);
        EXPECT_EQ(R::GetTextColor(dc), 0x000000FFu);
        EXPECT_EQ(R::GetBkColor(dc), 0x00FF0000u);
        EXPECT_EQ(m_system.Send(control, id, reinterpret_cast<W::WParam>(dc), 0), 0) << "another control's question";
    }
    const W::LResult kept = m_system.Send(control, Orvex::GUI::WidgetMessages::kReflectedColorEdit,
                                          reinterpret_cast<W::WParam>(dc), static_cast<W::LParam>(control.Value()));
    EXPECT_EQ(kept, m_system.Send(control, Orvex::GUI::WidgetMessages::kReflectedColorEdit,
                                  reinterpret_cast<W::WParam>(dc), static_cast<W::LParam>(control.Value())))
        << "one brush until the paint";
    R::DeleteObject(dc);

    // The paint asks through the parent and gets the box's colours.
    m_box.InvalidateAll();
    m_system.UpdateWindow(control);
    W::CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    // The box covers x 10 to 129 and y 10 to 32, so (120, 20) lies inside it near the right end.
    // Green and white read the same in ColorRef and pixel order, so no bytes need swapping.
    const std::uint32_t pixel = image.pixels[static_cast<std::size_t>(20) * static_cast<std::size_t>(image.width) + 120];
    EXPECT_EQ(pixel & 0x00FFFFFFu, 0x0000FF00u) << "green background (0x00RRGGBB)";

    // A colour changed afterwards shows at the next paint.
    m_box.SetBackgroundColor(0x00FFFFFFu);
    m_system.UpdateWindow(control);
    ASSERT_TRUE(m_system.CaptureWindow(m_top, image));
    EXPECT_EQ(image.pixels[static_cast<std::size_t>(20) * static_cast<std::size_t>(image.width) + 120] & 0x00FFFFFFu,
              0x00FFFFFFu);
}

} // namespace
} // namespace OrvexTest
