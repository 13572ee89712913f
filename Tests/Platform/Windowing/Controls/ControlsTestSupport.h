/*
 * Gives control tests a recording parent window and helpers to create children, feed keyboard and
 * pointer input, and read back text, notices and pixels. Input helpers feed m_system, and Pump()
 * then dispatches what was queued to the controls, whose notifications land in the parent's probe.
 * Tests take the number of notices before an action and look at what came after it. SetUp must
 * have made the parent before a helper uses it.
 */
#pragma once

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include "Support/HeadlessBackendInstall.h"

#include <string>
#include <vector>

namespace Platform::Windowing::Controls::Testing
{

using Windowing::Testing::Probe;
using Windowing::Testing::Received;

// Initialised before main's tests run, so the back end is in place for the first SetUp. Being
// inline, it is one variable however many test sources include this header.
inline const bool g_controlsHeadlessInstalled = HalvaneTests::InstallHeadlessWindowBackend();

// One notification as the recording parent saw it.
struct Notice
{
    MessageId message = 0;
    std::uint32_t code = 0;
    friend bool operator==(const Notice& a, const Notice& b) { return a.message == b.message && a.code == b.code; }
};

inline std::ostream& operator<<(std::ostream& out, const Notice& notice)
{
    // The code is printed signed, so 0xFFFFFFFF shows as -1, and std::dec also ends the
    // hexadecimal mode for what follows on the stream.
    return out << "{0x" << std::hex << notice.message << ", " << std::dec << static_cast<std::int32_t>(notice.code)
               << "}";
}

// A visible top-level parent at (100, 100), 400 x 300, that records what
// reaches it; the controls are its children at known places.
class ControlsTest : public Windowing::Testing::WindowingTest
{
protected:
    // Places the parent and also turns client points into screen points, which relies on the
    // client area starting at the window's corner.
    static constexpr Point kParentOrigin{100, 100};

    void SetUp() override
    {
        WindowingTest::SetUp();
        ASSERT_NE(m_system.Backend(), nullptr);
        ASSERT_TRUE(m_system.IsWindowClassRegistered(kEditClass)) << "classes come with the back end";
        m_parentProbe = &NewProbe();
        m_parent = Windowing::Testing::MakeWindowAt(
            Windowing::Testing::kProbeClass, m_parentProbe,
            Rect{kParentOrigin.x, kParentOrigin.y, kParentOrigin.x + 400, kParentOrigin.y + 300}, {}, WS_VISIBLE);
        ASSERT_TRUE(m_parent);
        m_system.SetActiveWindow(m_parent);
    }

    void TearDown() override
    {
        // Capture, focus, held modifiers and the pointer are given back while the parent still
        // exists, and the queue is pumped so that the resulting messages reach live windows. The
        // base TearDown comes last.
        m_system.ReleaseCapture();
        m_system.SetFocus({});
        for (const VirtualKey key : {VK_SHIFT, VK_CONTROL, VK_MENU})
        {
            // A negative state has the top bit set, which means the key is down.
            if (m_system.GetAsyncKeyState(key) < 0)
                Key(key, false);
        }
        m_system.InputPointerMove(Point{-5000, -5000}, 0);
        Pump();
        m_system.DestroyWindow(m_parent);
        SetTooltipDelays(TooltipDelays{});
        WindowingTest::TearDown();
    }

    // Turns the rectangle's edges into a position and size: {10, 10, 70, 34} becomes 60 x 24 at
    // (10, 10). An empty parent handle means m_parent. WS_CHILD is added here, but WS_VISIBLE must
    // come from the caller.
    WindowHandle MakeControl(const char* className, Rect rect, std::uint32_t style, const std::string& text = {},
                             std::uint32_t id = 7, WindowHandle parent = {})
    {
        WindowCreateInfo info;
        info.className = className;
        info.parent = parent ? parent : m_parent;
        info.style = WS_CHILD | style;
        info.x = rect.left;
        info.y = rect.top;
        info.width = rect.Width();
        info.height = rect.Height();
        info.text = text;
        const WindowHandle control = m_system.CreateWindow(info);
        SetControlId(control, id);
        return control;
    }

    // Takes, translates and dispatches until the queue is empty.
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            m_system.TranslateMessage(message);
            m_system.Dispatch(message);
        }
    }

    // Only feeds the input and does not pump, so callers can hold a key across other input.
    void Key(VirtualKey key, bool down)
    {
        KeyInput input;
        input.key = key;
        input.down = down;
        m_system.InputKey(input);
    }
    void Press(VirtualKey key)
    {
        Key(key, true);
        Key(key, false);
        Pump();
    }
    void Chord(VirtualKey modifier, VirtualKey key)
    {
        // Press() pumps before the modifier goes up, so the key is handled while the modifier is
        // still held.
        Key(modifier, true);
        Press(key);
        Key(modifier, false);
        Pump();
    }
    void Type(const std::u16string& text)
    {
        for (const char16_t unit : text)
        {
            KeyInput input;
            // Lower-case letters take the key code of their capital: 'c' gives 99 - 97 + 65 = 67,
            // 'C'. Other units serve as their own key code.
            input.key = static_cast<VirtualKey>(unit >= u'a' && unit <= u'z' ? unit - u'a' + 'A' : unit);
            input.text = std::u16string(1, unit);
            input.hasText = true;
            m_system.InputKey(input);
            // The release carries no text, so each unit is entered once.
            input.down = false;
            input.hasText = false;
            input.text.clear();
            m_system.InputKey(input);
        }
        Pump();
    }

    // A click at a point of the parent's client area.
    void ClickAt(Point client, std::uint32_t timeMs = 1000)
    {
        // Client (15, 15) becomes screen (115, 115).
        const Point screen{kParentOrigin.x + client.x, kParentOrigin.y + client.y};
        m_system.InputPointerMove(screen, timeMs);
        m_system.InputPointerButton(screen, PointerButton::Left, true, timeMs);
        m_system.InputPointerButton(screen, PointerButton::Left, false, timeMs + 1);
        Pump();
    }
    void ClickScreen(Point screen, std::uint32_t timeMs = 2000)
    {
        m_system.InputPointerMove(screen, timeMs);
        m_system.InputPointerButton(screen, PointerButton::Left, true, timeMs);
        m_system.InputPointerButton(screen, PointerButton::Left, false, timeMs + 1);
        Pump();
    }

    // WM_COMMAND and WM_NOTIFY codes that reached the parent, in order.
    std::vector<Notice> Notices() const
    {
        std::vector<Notice> notices;
        for (const Received& received : m_parentProbe->Log())
        {
            if (received.id == WM_COMMAND)
                notices.push_back(Notice{WM_COMMAND, CommandCode(received.wParam)});
        }
        return notices;
    }
    // start is an earlier Notices().size(). It is clamped to the current count, so a start past
    // the end gives an empty list.
    std::vector<Notice> NoticesSince(std::size_t start) const
    {
        std::vector<Notice> all = Notices();
        return std::vector<Notice>(all.begin() + static_cast<std::ptrdiff_t>(std::min(start, all.size())), all.end());
    }

    std::u16string TextOf(WindowHandle control)
    {
        const auto length = static_cast<std::size_t>(m_system.Send(control, WM_GETTEXTLENGTH, 0, 0));
        // One unit more than the length, because the size given to WM_GETTEXT includes the
        // terminator. For "abc" the buffer is 4 units and 3 are copied, and the resize drops the
        // terminator.
        std::u16string text(length + 1, u'\0');
        const auto copied = static_cast<std::size_t>(
            m_system.Send(control, WM_GETTEXT, text.size(), reinterpret_cast<LParam>(text.data())));
        text.resize(copied);
        return text;
    }

    // The pixel of a capture of the parent at a client point, 0x00RRGGBB.
    std::uint32_t PixelAt(Point client)
    {
        // Pending paints are dispatched first, so the capture shows the current state.
        Pump();
        CapturedImage image;
        // Real pixels are masked to 24 bits, so this value cannot equal one and a failed capture
        // cannot match an expected colour.
        if (!m_system.CaptureWindow(m_parent, image) || client.x >= image.width || client.y >= image.height)
            return 0xFF000000u;
        return image.pixels[static_cast<std::size_t>(client.y) * static_cast<std::size_t>(image.width) +
                            static_cast<std::size_t>(client.x)] &
               0x00FFFFFFu;
    }

    Probe* m_parentProbe = nullptr;
    WindowHandle m_parent;
};

} // namespace Platform::Windowing::Controls::Testing
