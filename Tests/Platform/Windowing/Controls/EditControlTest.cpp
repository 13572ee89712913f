/*
 * Drives a one-line edit control by messages, keys and the mouse, and checks its text, selection,
 * notices, colours and clipboard use. The fixture creates a focused edit under the recording
 * parent, and the tests read the result back through WM_GETTEXT, EM_GETSEL, the parent's log or a
 * captured pixel. Notice counts are compared with a mark taken just before the action, so set-up
 * traffic does not count. Objects lent to an edit, such as a font or brush, are deleted after the
 * edit is destroyed.
 */
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/ControlsTestSupport.h"
#include "Platform/Windowing/IClipboardStore.h"

namespace Platform::Windowing::Controls::Testing
{
namespace
{

const Rect kEditRect{10, 10, 210, 34};

class EditControl : public ControlsTest
{
protected:
    // Focuses the edit and pumps before returning, so keys go to it and the notices of its
    // creation and focus are already logged when a test takes its mark. A caller's style replaces
    // the default, so it must name WS_VISIBLE again.
    WindowHandle MakeEdit(const std::string& text = {}, std::uint32_t style = WS_VISIBLE | ES_AUTOHSCROLL)
    {
        const WindowHandle edit = MakeControl(kEditClass, kEditRect, style, text);
        m_system.SetFocus(edit);
        Pump();
        return edit;
    }

    // EM_GETSEL writes through both pointers, so start and end must be 32 bits wide and live
    // across the call.
    std::pair<std::uint32_t, std::uint32_t> Selection(WindowHandle edit)
    {
        std::uint32_t start = 0;
        std::uint32_t end = 0;
        m_system.Send(edit, EM_GETSEL, reinterpret_cast<WParam>(&start), reinterpret_cast<LParam>(&end));
        return {start, end};
    }

    void SetText(WindowHandle edit, const std::u16string& text)
    {
        m_system.Send(edit, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
    }

    // Counts EN_UPDATE alone; the EN_CHANGE that follows it and focus notices are left out.
    std::size_t UpdatesSince(std::size_t start) const
    {
        std::size_t count = 0;
        for (const Notice& notice : NoticesSince(start))
            count += notice.code == EN_UPDATE ? 1 : 0;
        return count;
    }
};

TEST_F(EditControl, TextCrossesAsUtf16AndGetTextNeverWritesPastTheGivenSize)
{
    const WindowHandle edit = MakeEdit("abc");
    EXPECT_EQ(TextOf(edit), u"abc") << "the creation text";
    const std::u16string text = u"\u00e9x\U0001D11E"; // é, x and a character outside the BMP
    SetText(edit, text);
    // é and x take one unit each and the last character a surrogate pair: 1 + 1 + 2 = 4.
    EXPECT_EQ(m_system.Send(edit, WM_GETTEXTLENGTH, 0, 0), 4) << "UTF-16 units";
    EXPECT_EQ(m_system.GetWindowText(edit), "\xc3\xa9x\xf0\x9d\x84\x9e") << "the window text follows as UTF-8";

    struct Case
    {
        std::size_t size;
        LResult copied;
        std::u16string expected;
    };
    // The size counts the terminator: 3 leaves room for 2 units, 1 for the terminator alone, and
    // 10 holds all 4.
    for (const Case& c : {Case{0, 0, u""}, Case{1, 0, u""}, Case{3, 2, u"\u00e9x"}, Case{10, 4, text}})
    {
        // Twelve marks exceed the largest size, 10, so buffer[c.size] is still inside the buffer
        // and shows a write past the limit.
        std::u16string buffer(12, u'#');
        const LResult copied = m_system.Send(edit, WM_GETTEXT, c.size, reinterpret_cast<LParam>(buffer.data()));
        EXPECT_EQ(copied, c.copied) << c.size;
        if (c.size == 0)
        {
            EXPECT_EQ(buffer, std::u16string(12, u'#')) << "nothing written for a size of 0";
            continue;
        }
        EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(copied)), c.expected);
        EXPECT_EQ(buffer[static_cast<std::size_t>(copied)], u'\0');
        EXPECT_EQ(buffer[c.size], u'#') << "untouched past the size " << c.size;
    }
}

TEST_F(EditControl, OnlyUserEditsSendUpdate)
{
    const WindowHandle edit = MakeEdit();
    std::size_t mark = Notices().size();
    SetText(edit, u"from the value");
    EXPECT_EQ(UpdatesSince(mark), 0u) << "WM_SETTEXT never announces EN_UPDATE";

    SetText(edit, u"");
    mark = Notices().size();
    Type(u"ab");
    EXPECT_EQ(TextOf(edit), u"ab");
    // Each typed character sends its own pair, EN_UPDATE before EN_CHANGE, so two characters give
    // four notices in this order.
    EXPECT_EQ(NoticesSince(mark),
              (std::vector<Notice>{
                  {WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}, {WM_COMMAND, EN_UPDATE}, {WM_COMMAND, EN_CHANGE}}));

    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::u16string text;
        std::size_t updates;
    };
    // Each case starts from "abcd" with the caret at 4. Backspace therefore removes the d, Delete
    // has nothing after the caret, and Home followed by Delete removes the a.
    const std::vector<Case> cases{
        {"Backspace", [&] { Press(VK_BACK); }, u"abc", 1},
        {"Delete at the end", [&] { Press(VK_DELETE); }, u"abcd", 0},
        {"Home, Delete",
         [&] {
             Press(VK_HOME);
             Press(VK_DELETE);
         },
         u"bcd", 1},
        {"Ctrl+C",
         [&] {
             Chord(VK_CONTROL, 'A');
             Chord(VK_CONTROL, 'C');
         },
         u"abcd", 0},
        {"Ctrl+X",
         [&] {
             Chord(VK_CONTROL, 'A');
             Chord(VK_CONTROL, 'X');
         },
         u"", 1},
        {"Ctrl+V", [&] { Chord(VK_CONTROL, 'V'); }, u"abcdabcd", 1},
    };
    for (const Case& c : cases)
    {
        SetText(edit, u"abcd");
        m_system.Send(edit, EM_SETSEL, 4, 4);
        // The paste case fills the clipboard itself, so it does not depend on the cases before it.
        // The caret then goes back to 4, and the paste appends instead of replacing the selection.
        if (std::string(c.name) == "Ctrl+V")
        {
            Chord(VK_CONTROL, 'A');
            Chord(VK_CONTROL, 'C');
            m_system.Send(edit, EM_SETSEL, 4, 4);
        }
        // Taken after the set-up, so only the action's own updates are counted.
        mark = Notices().size();
        c.act();
        EXPECT_EQ(TextOf(edit), c.text) << c.name;
        EXPECT_EQ(UpdatesSince(mark), c.updates) << c.name;
    }
}

TEST_F(EditControl, ControlCharactersAreNotInserted)
{
    const WindowHandle edit = MakeEdit("x");
    m_system.Send(edit, EM_SETSEL, 1, 1);
    // Press() sends no text, so the input is built here with the character that each key carries.
    for (const VirtualKey key : {VK_TAB, VK_RETURN, VK_ESCAPE})
    {
        KeyInput input;
        input.key = key;
        input.text = std::u16string(1, key == VK_TAB ? u'\t' : key == VK_RETURN ? u'\r' : u'\x1b');
        input.hasText = true;
        m_system.InputKey(input);
        input.down = false;
        m_system.InputKey(input);
        Pump();
    }
    EXPECT_EQ(TextOf(edit), u"x");
}

TEST_F(EditControl, SelectionIsClampedAndFollowsShiftKeys)
{
    const WindowHandle edit = MakeEdit("abcdef");
    using Sel = std::pair<std::uint32_t, std::uint32_t>;
    struct Case
    {
        std::intptr_t start;
        std::intptr_t end;
        Sel expected;
    };
    // With six units, an end of 100 or -1 becomes 6, 5 and 1 are swapped into order, and 100, 100
    // puts the caret at the end.
    for (const Case& c :
         {Case{2, 100, Sel{2, 6}}, Case{5, 1, Sel{1, 5}}, Case{0, -1, Sel{0, 6}}, Case{100, 100, Sel{6, 6}}})
    {
        m_system.Send(edit, EM_SETSEL, static_cast<WParam>(c.start), c.end);
        EXPECT_EQ(Selection(edit), c.expected) << c.start << ", " << c.end;
    }
    m_system.Send(edit, EM_SETSEL, 2, 4);
    m_system.Send(edit, EM_SETSEL, static_cast<WParam>(-1), 0);
    EXPECT_EQ(Selection(edit), (Sel{4, 4})) << "-1 removes the selection and keeps the caret";

    // The anchor is 3. Shift+Home selects back to 0, and Shift+End then selects from 3 to 6
    // instead of growing the old range.
    m_system.Send(edit, EM_SETSEL, 3, 3);
    Chord(VK_SHIFT, VK_HOME);
    EXPECT_EQ(Selection(edit), (Sel{0, 3}));
    Chord(VK_SHIFT, VK_END);
    EXPECT_EQ(Selection(edit), (Sel{3, 6})) << "the anchor stays where the selection began";
    Press(VK_LEFT);
    EXPECT_EQ(Selection(edit), (Sel{3, 3})) << "Left collapses to the start";
    // The caret is at 3, so this selects the d alone, which Z then replaces.
    Chord(VK_SHIFT, VK_RIGHT);
    Type(u"Z");
    EXPECT_EQ(TextOf(edit), u"abcZef") << "typing replaces the selection";
}

TEST_F(EditControl, SelectAllCoversTheWholeTextOfWideCharacters)
{
    // The text is two bytes of UTF-8 but one UTF-16 unit, so the selection ends at 1.
    const WindowHandle edit = MakeEdit("\xc3\xa9");
    Chord(VK_CONTROL, 'A');
    EXPECT_EQ(Selection(edit), (std::pair<std::uint32_t, std::uint32_t>{0, 1}));
}

TEST_F(EditControl, AnswersItsDialogCodeAndFont)
{
    const WindowHandle edit = MakeEdit();
    EXPECT_NE(m_system.Send(edit, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL, 0);
    EXPECT_EQ(reinterpret_cast<Raster::FontHandle>(m_system.Send(edit, WM_GETFONT, 0, 0)), Raster::GetDefaultGuiFont())
        << "the stock GUI font until WM_SETFONT";
    Raster::LogFont description;
    description.height = -20;
    Raster::CopyFaceName("DejaVu Sans", description.faceName);
    Raster::FontHandle font = Raster::CreateFontIndirect(description);
    m_system.Send(edit, WM_SETFONT, reinterpret_cast<WParam>(font), 1);
    EXPECT_EQ(reinterpret_cast<Raster::FontHandle>(m_system.Send(edit, WM_GETFONT, 0, 0)), font);
    // The edit still refers to the font, so it goes first.
    m_system.DestroyWindow(edit);
    Raster::DeleteObject(font);
}

TEST_F(EditControl, PaintAsksTheParentForColoursAndUsesItsBrush)
{
    const Raster::BrushHandle brush = Raster::CreateSolidBrush(Raster::MakeColorRef(0, 0, 255));
    std::vector<MessageId> asked;
    // Answers only the two colour messages. nullopt leaves the others to the probe's usual
    // handling. wParam carries the device context to be painted with, and the returned brush fills
    // the background.
    m_parentProbe->SetHandler([&](WindowHandle, MessageId id, WParam wParam, LParam) -> std::optional<LResult> {
        if (id != WM_CTLCOLOREDIT && id != WM_CTLCOLORSTATIC)
            return std::nullopt;
        asked.push_back(id);
        Raster::SetTextColor(reinterpret_cast<Raster::DCHandle>(wParam), Raster::MakeColorRef(255, 255, 0));
        return reinterpret_cast<LResult>(brush);
    });
    // The text is empty and the focus is then removed, so neither a glyph nor the caret can cover
    // the sampled pixel.
    const WindowHandle edit = MakeEdit("", WS_VISIBLE | ES_AUTOHSCROLL);
    m_system.SetFocus({});
    Pump();
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.back(), WM_CTLCOLOREDIT);
    EXPECT_EQ(PixelAt(Point{kEditRect.left + 5, kEditRect.top + 5}), 0x0000FFu) << "the brush's blue";

    m_system.EnableWindow(edit, false);
    // Asks for a repaint, since the new colour message is sent while painting.
    m_system.InvalidateRect(edit, nullptr, true);
    Pump();
    EXPECT_EQ(asked.back(), WM_CTLCOLORSTATIC) << "a disabled edit asks as a static";
    // The handler refers to the local list and brush, and the parent still gets messages in
    // TearDown, so it is removed before they go.
    m_parentProbe->SetHandler(nullptr);
    m_system.DestroyWindow(edit);
    Raster::DeleteObject(brush);
}

TEST_F(EditControl, WithoutAutoScrollTheTextStopsAtTheWidth)
{
    // Twelve w's are far wider than 30 pixels. How many fit depends on the font, so only the
    // bounds are checked.
    const WindowHandle edit = MakeControl(kEditClass, Rect{10, 50, 40, 70}, WS_VISIBLE);
    m_system.SetFocus(edit);
    Type(u"wwwwwwwwwwww");
    const LResult length = m_system.Send(edit, WM_GETTEXTLENGTH, 0, 0);
    EXPECT_GT(length, 0);
    EXPECT_LT(length, 12);

    const WindowHandle scrolling = MakeControl(kEditClass, Rect{10, 80, 40, 100}, WS_VISIBLE | ES_AUTOHSCROLL);
    m_system.SetFocus(scrolling);
    Type(u"wwwwwwwwwwww");
    EXPECT_EQ(m_system.Send(scrolling, WM_GETTEXTLENGTH, 0, 0), 12);
}

TEST_F(EditControl, CutAndPasteGoThroughTheClipboard)
{
    const WindowHandle edit = MakeEdit("hello world");
    m_system.Send(edit, EM_SETSEL, 0, 5);
    Chord(VK_CONTROL, 'X');
    IClipboardStore& clipboard = m_system.Clipboard();
    ASSERT_TRUE(clipboard.Open());
    const auto block = clipboard.GetData(kClipboardUnicodeText);
    clipboard.Close();
    ASSERT_TRUE(block);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block->data())), u"hello");
    EXPECT_EQ(TextOf(edit), u" world");
    // The cut left " world", and End puts the caret at 6, behind it, so the paste is appended.
    Press(VK_END);
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(TextOf(edit), u" worldhello");
}

// The clipboard keys on a one-line edit: what the text and the clipboard
// hold after them.
TEST_F(EditControl, ClipboardKeysKeepToOneLineAndToReadOnly)
{
    struct Case
    {
        const char* what;
        std::uint32_t style;
        std::u16string clipboard;
        VirtualKey key;
        std::u16string text;
        std::u16string clipboardAfter;
    };
    // The whole text is selected before each key, so a paste that is allowed replaces "hello". The
    // clipboard keeps all of "ab\r\ncd", because only the pasted part is cut short.
    const Case cases[] = {
        {"a paste stops at a CR LF", 0, u"ab\r\ncd", 'V', u"ab", u"ab\r\ncd"},
        {"a paste stops at a LF", 0, u"ab\ncd", 'V', u"ab", u"ab\ncd"},
        {"a paste into a read-only edit", ES_READONLY, u"xy", 'V', u"hello", u"xy"},
        {"a cut from a read-only edit copies", ES_READONLY, u"xy", 'X', u"hello", u"hello"},
        {"a cut from an edit", 0, u"xy", 'X', u"", u"hello"},
    };
    IClipboardStore& clipboard = m_system.Clipboard();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const WindowHandle edit = MakeEdit("hello", WS_VISIBLE | ES_AUTOHSCROLL | c.style);
        ASSERT_TRUE(clipboard.Open());
        clipboard.Empty();
        // The terminator is part of the stored block, as readers take the text up to it: "xy" is
        // stored as 3 units, 6 bytes.
        const std::u16string put = c.clipboard + u'\0';
        clipboard.SetData(kClipboardUnicodeText, put.c_str(), put.size() * sizeof(char16_t));
        clipboard.Close();
        Chord(VK_CONTROL, 'A');
        Chord(VK_CONTROL, c.key);
        EXPECT_EQ(TextOf(edit), c.text);
        ASSERT_TRUE(clipboard.Open());
        const auto block = clipboard.GetData(kClipboardUnicodeText);
        clipboard.Close();
        ASSERT_TRUE(block);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(block->data())), c.clipboardAfter);
        m_system.DestroyWindow(edit);
    }
}

TEST_F(EditControl, MouseSetsTheCaretAndDragsASelection)
{
    const WindowHandle edit = MakeEdit("abcdef");
    // Focus is taken away so that the click has to bring it back.
    m_system.SetFocus({});
    ClickAt(Point{kEditRect.left + 1, kEditRect.top + 5});
    EXPECT_EQ(m_system.GetFocus(), edit);
    EXPECT_EQ(Selection(edit), (std::pair<std::uint32_t, std::uint32_t>{0, 0}));
    const Point from{kParentOrigin.x + kEditRect.left + 1, kParentOrigin.y + kEditRect.top + 5};
    // The press comes about four seconds after the click's, so the two do not form a double click.
    // The move of 150 pixels ends beyond the six short letters, which selects up to 6.
    m_system.InputPointerButton(from, PointerButton::Left, true, 5000);
    m_system.InputPointerMove(Point{from.x + 150, from.y}, 5010);
    m_system.InputPointerButton(Point{from.x + 150, from.y}, PointerButton::Left, false, 5020);
    Pump();
    EXPECT_EQ(Selection(edit), (std::pair<std::uint32_t, std::uint32_t>{0, 6}));
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
