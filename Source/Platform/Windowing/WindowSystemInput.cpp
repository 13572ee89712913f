// WindowSystem: input brought in by a back end, pointer routing, the key
// state and typed text.
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/KeyboardLayout.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowRecord.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>
#include <cstdlib>

namespace Platform::Windowing
{

namespace
{

constexpr std::chrono::milliseconds kDefaultHoverTime{400};
// How far the pointer may wander and still rest, per axis.
constexpr std::int32_t kHoverSlack = 2;

// The key state of the calling thread as of the last key message it took.
struct ThreadKeyState
{
    std::array<std::uint8_t, 256> keys{};
    Message lastKey;
    std::u16string lastText;
    bool lastHasText = false;
};

ThreadKeyState& CallerKeyState()
{
    thread_local ThreadKeyState state;
    return state;
}

short KeyStateWord(std::uint8_t state)
{
    return static_cast<short>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

VirtualKey GenericKey(VirtualKey key)
{
    switch (key)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

struct ButtonMessages
{
    MessageId down;
    MessageId up;
    MessageId doubleClick;
    WParam extra; // XBUTTON in the high word
};

ButtonMessages MessagesOf(PointerButton logical)
{
    switch (logical)
    {
    case PointerButton::Left:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, 0};
    case PointerButton::Right:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, 0};
    case PointerButton::Middle:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, 0};
    case PointerButton::Extra1:
        return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, static_cast<WParam>(XBUTTON1) << 16};
    case PointerButton::Extra2:
    default:
        return {WM_XBUTTONDOWN, WM_XBUTTONUP, WM_XBUTTONDBLCLK, static_cast<WParam>(XBUTTON2) << 16};
    }
}

unsigned ButtonFlag(PointerButton logical)
{
    switch (logical)
    {
    case PointerButton::Left:
        return MK_LBUTTON;
    case PointerButton::Right:
        return MK_RBUTTON;
    case PointerButton::Middle:
        return MK_MBUTTON;
    case PointerButton::Extra1:
        return MK_XBUTTON1;
    case PointerButton::Extra2:
    default:
        return MK_XBUTTON2;
    }
}

// The physical button's virtual key: the async state is physical, as the
// pointer helpers expect when the buttons are swapped.
VirtualKey ButtonKey(PointerButton physical)
{
    switch (physical)
    {
    case PointerButton::Left:
        return VK_LBUTTON;
    case PointerButton::Right:
        return VK_RBUTTON;
    case PointerButton::Middle:
        return VK_MBUTTON;
    case PointerButton::Extra1:
        return VK_XBUTTON1;
    case PointerButton::Extra2:
    default:
        return VK_XBUTTON2;
    }
}

} // namespace

// ---- Queueing input ----

WindowHandle WindowSystem::TopLevelAtLocked(Point screen) const
{
    for (const WindowHandle handle : m_topLevels)
    {
        const WindowRecord* record = FindLocked(handle);
        if (record != nullptr && !record->destroying && IsVisibleLocked(*record) && record->rect.Contains(screen))
        {
            return handle;
        }
    }
    return {};
}

WindowHandle WindowSystem::PointerTargetLocked(Point screen, WindowHandle source) const
{
    if (m_capture)
    {
        return m_capture;
    }
    const WindowHandle under = TopLevelAtLocked(screen);
    return under ? under : source;
}

bool WindowSystem::QueueInputLocked(WindowHandle target, RawInput&& input)
{
    const WindowRecord* record = FindLocked(target);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    ThreadQueue& queue = *record->queue;
    queue.input.push_back(std::move(input));
    // The marker names no window: input outlives the window it was aimed at
    // (it is routed again when taken), and the markers stay paired with the
    // input in order.
    queue.posted.push_back(Message{WindowHandle(), kRawInputMarker, 0, 0});
    queue.Notify();
    return true;
}

namespace
{

unsigned PointerModifiers(const std::array<std::uint8_t, 256>& keys, unsigned buttons)
{
    unsigned modifiers = buttons;
    if ((keys[VK_SHIFT] & 0x80) != 0)
    {
        modifiers |= MK_SHIFT;
    }
    if ((keys[VK_CONTROL] & 0x80) != 0)
    {
        modifiers |= MK_CONTROL;
    }
    return modifiers;
}

PointerButton LogicalButton(PointerButton physical, bool swapped)
{
    if (!swapped)
    {
        return physical;
    }
    if (physical == PointerButton::Left)
    {
        return PointerButton::Right;
    }
    return physical == PointerButton::Right ? PointerButton::Left : physical;
}

} // namespace

bool WindowSystem::InputPointerMove(Point screen, std::uint32_t timeMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursorPos = screen;
    RawInput input;
    input.kind = RawInput::Kind::Move;
    input.screen = screen;
    input.timeMs = timeMs;
    input.modifiers = PointerModifiers(m_asyncKeys, m_buttons);
    WindowHandle target = m_capture ? m_capture : TopLevelAtLocked(screen);
    if (!target)
    {
        // Nothing of ours is under the pointer: the window it was over still
        // hears that it left.
        target = m_pointerWindow;
        input.outside = true;
    }
    return target && QueueInputLocked(target, std::move(input));
}

bool WindowSystem::InputPointerButton(Point screen, PointerButton button, bool down, std::uint32_t timeMs,
                                      WindowHandle source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursorPos = screen;
    const PointerButton logical = LogicalButton(button, MetricOrDefault(SM_SWAPBUTTON) != 0);
    const VirtualKey key = ButtonKey(button);
    if (down)
    {
        m_buttons |= ButtonFlag(logical);
        if ((m_asyncKeys[key] & 0x80) == 0)
        {
            m_asyncKeys[key] ^= 0x01;
        }
        m_asyncKeys[key] |= 0x80;
    }
    else
    {
        m_buttons &= ~ButtonFlag(logical);
        m_asyncKeys[key] &= static_cast<std::uint8_t>(~0x80);
    }
    RawInput input;
    input.kind = RawInput::Kind::Button;
    input.screen = screen;
    input.button = logical;
    input.down = down;
    input.timeMs = timeMs;
    input.modifiers = PointerModifiers(m_asyncKeys, m_buttons);
    return QueueInputLocked(PointerTargetLocked(screen, source), std::move(input));
}

bool WindowSystem::InputPointerWheel(Point screen, int delta, bool horizontal, std::uint32_t timeMs,
                                     WindowHandle source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cursorPos = screen;
    RawInput input;
    input.kind = RawInput::Kind::Wheel;
    input.screen = screen;
    input.wheelDelta = delta;
    input.horizontal = horizontal;
    input.timeMs = timeMs;
    input.modifiers = PointerModifiers(m_asyncKeys, m_buttons);
    return QueueInputLocked(PointerTargetLocked(screen, source), std::move(input));
}

bool WindowSystem::InputPointerLeave()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_pointerWindow || m_capture)
    {
        return false;
    }
    RawInput input;
    input.kind = RawInput::Kind::Move;
    input.outside = true;
    input.screen = m_cursorPos;
    return QueueInputLocked(m_pointerWindow, std::move(input));
}

bool WindowSystem::InputKey(const KeyInput& key)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const VirtualKey generic = GenericKey(key.key);
    const bool wasDown = (m_asyncKeys[key.key] & 0x80) != 0;
    if (key.down)
    {
        if (!wasDown)
        {
            m_asyncKeys[key.key] ^= 0x01;
            if (generic != key.key)
            {
                m_asyncKeys[generic] ^= 0x01;
            }
        }
        m_asyncKeys[key.key] |= 0x80;
        m_asyncKeys[generic] |= 0x80;
    }
    else
    {
        m_asyncKeys[key.key] &= static_cast<std::uint8_t>(~0x80);
        if (generic != key.key)
        {
            // The generic key stays down while its other side is.
            const VirtualKey other = key.key == VK_LSHIFT     ? VK_RSHIFT
                                     : key.key == VK_RSHIFT   ? VK_LSHIFT
                                     : key.key == VK_LCONTROL ? VK_RCONTROL
                                     : key.key == VK_RCONTROL ? VK_LCONTROL
                                     : key.key == VK_LMENU    ? VK_RMENU
                                                              : VK_LMENU;
            if ((m_asyncKeys[other] & 0x80) == 0)
            {
                m_asyncKeys[generic] &= static_cast<std::uint8_t>(~0x80);
            }
        }
    }

    const bool alt = (m_asyncKeys[VK_MENU] & 0x80) != 0;
    const bool ctrl = (m_asyncKeys[VK_CONTROL] & 0x80) != 0;
    // Keys with Alt (and Alt itself, and F10) are system keys, unless Ctrl
    // makes Alt part of a shortcut.
    const bool system = !ctrl && (alt || generic == VK_MENU || generic == VK_F1 + 9);
    RawInput input;
    input.kind = RawInput::Kind::Key;
    input.keyMessage = key.down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    input.keyWParam = generic;
    std::uint32_t bits = 1u | (static_cast<std::uint32_t>(key.scanCode) << 16);
    if (key.extended)
    {
        bits |= kKeyExtendedBit;
    }
    if (alt)
    {
        bits |= kKeyContextAltBit;
    }
    if (key.down ? wasDown : true)
    {
        bits |= kKeyPreviousStateBit; // an auto-repeat, or the release
    }
    if (!key.down)
    {
        bits |= kKeyTransitionBit;
    }
    input.keyLParam = static_cast<LParam>(bits);
    input.text = key.text;
    input.hasText = key.hasText;
    input.keyState = m_asyncKeys;
    const WindowHandle target = m_focus ? m_focus : m_active ? m_active : m_displayFocus;
    return target && QueueInputLocked(target, std::move(input));
}

bool WindowSystem::InputCloseRequest(WindowHandle window)
{
    return Post(window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

bool WindowSystem::InputDisplayFocus(WindowHandle window, bool focused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (focused)
    {
        m_displayFocus = window;
    }
    else if (m_displayFocus == window)
    {
        m_displayFocus = WindowHandle();
    }
    RawInput input;
    input.kind = RawInput::Kind::Focus;
    input.window = window;
    input.down = focused;
    return QueueInputLocked(window, std::move(input));
}

bool WindowSystem::InputNativeWindowGone(WindowHandle window)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RawInput input;
    input.kind = RawInput::Kind::NativeGone;
    input.window = window;
    return QueueInputLocked(window, std::move(input));
}

bool WindowSystem::InputNativeGeometry(WindowHandle window, const Rect& rect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RawInput input;
    input.kind = RawInput::Kind::NativeGeometry;
    input.window = window;
    input.rect = rect;
    return QueueInputLocked(window, std::move(input));
}

bool WindowSystem::InputForeignChild(WindowHandle parent, const Rect& rect, std::uint64_t nativeWindow)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    RawInput input;
    input.kind = RawInput::Kind::ForeignChild;
    input.window = parent;
    input.rect = rect;
    input.nativeWindow = nativeWindow;
    return QueueInputLocked(parent, std::move(input));
}

// Owner thread, lock released: what a Focus, NativeGone, ForeignChild or
// NativeGeometry input asks for.
void WindowSystem::ApplyWindowInput(const RawInput& input)
{
    if (input.kind == RawInput::Kind::NativeGone)
    {
        DestroyWindow(input.window);
        return;
    }
    if (input.kind == RawInput::Kind::ForeignChild)
    {
        // Made once; later registrations of the same name simply fail.
        RegisterWindowClass(WindowClass{kImportedWindowClass, &WindowSystem::DefaultProcedure});
        WindowCreateInfo info;
        info.className = kImportedWindowClass;
        info.parent = input.window;
        info.style = WS_VISIBLE;
        info.x = input.rect.left;
        info.y = input.rect.top;
        info.width = input.rect.Width();
        info.height = input.rect.Height();
        info.nativeWindow = input.nativeWindow;
        CreateWindow(info);
        return;
    }
    if (input.kind == RawInput::Kind::NativeGeometry)
    {
        Rect now;
        if (GetWindowRect(input.window, now) && !(now == input.rect))
        {
            SetWindowPos(input.window, WindowHandle(), input.rect.left, input.rect.top, input.rect.Width(),
                         input.rect.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return;
    }
    const WindowHandle focus = GetFocus();
    if (input.down && focus != input.window)
    {
        SetFocus(input.window);
    }
    else if (!input.down && focus == input.window)
    {
        SetFocus(WindowHandle());
    }
}

// ---- Taking input on the owner thread ----

bool WindowSystem::TakeKeyInputLocked(ThreadQueue& queue, Message& message, PeekMode mode)
{
    const RawInput& input = queue.input.front();
    WindowHandle target;
    for (const WindowHandle candidate : {m_focus, m_active})
    {
        const WindowRecord* record = FindOwnLocked(candidate);
        if (record != nullptr && !record->destroying)
        {
            target = IsEnabledLocked(*record) ? candidate : WindowHandle();
            break;
        }
    }
    const Message key{target, input.keyMessage, input.keyWParam, input.keyLParam};
    if (mode == PeekMode::Remove || !target)
    {
        // The state moves on even when no window takes the key.
        ThreadKeyState& state = CallerKeyState();
        state.keys = input.keyState;
        state.lastKey = key;
        state.lastText = input.text;
        state.lastHasText = input.hasText;
        queue.input.pop_front();
        queue.posted.pop_front();
    }
    if (!target)
    {
        return false;
    }
    message = key;
    return true;
}

namespace
{

struct HitCandidate
{
    WindowHandle window;
    WindowProcedure procedure;
};

} // namespace

bool WindowSystem::CookPointerInput(Lock& lock, const QueuePtr& queue)
{
    if (queue->posted.empty() || queue->posted.front().id != kRawInputMarker ||
        queue->input.front().kind == RawInput::Kind::Key)
    {
        return false;
    }
    const RawInput input = queue->input.front();
    queue->input.pop_front();
    queue->posted.pop_front();
    if (input.kind == RawInput::Kind::Focus || input.kind == RawInput::Kind::NativeGone ||
        input.kind == RawInput::Kind::ForeignChild || input.kind == RawInput::Kind::NativeGeometry)
    {
        lock.unlock();
        ApplyWindowInput(input);
        lock.lock();
        return true;
    }
    const std::thread::id self = std::this_thread::get_id();
    {
        // The thread's button state moves with the pointer input it takes,
        // as its key state does with keys (a drag loop starts from it).
        ThreadKeyState& state = CallerKeyState();
        const std::pair<VirtualKey, unsigned> buttons[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON},
                                                           {VK_MBUTTON, MK_MBUTTON}, {VK_XBUTTON1, MK_XBUTTON1},
                                                           {VK_XBUTTON2, MK_XBUTTON2}};
        for (const auto& [key, flag] : buttons)
        {
            if ((input.modifiers & flag) != 0)
            {
                state.keys[key] |= 0x80;
            }
            else
            {
                state.keys[key] &= static_cast<std::uint8_t>(~0x80);
            }
        }
    }

    WindowHandle target;
    LResult hit = HTCLIENT;
    const WindowRecord* captured = FindOwnLocked(m_capture);
    if (captured != nullptr)
    {
        target = m_capture;
    }
    else if (!input.outside)
    {
        // Front to back: children above their parent, siblings topmost first.
        std::vector<HitCandidate> candidates;
        std::vector<WindowHandle> visit;
        const auto addUnder = [&](WindowHandle handle, auto& self_) -> void {
            const WindowRecord* record = FindLocked(handle);
            const Rect client = ClientRectLocked(*record);
            const Point origin = ClientOriginLocked(*record);
            if (client.Offset(origin.x, origin.y).Contains(input.screen))
            {
                for (const WindowHandle child : record->zChildren)
                {
                    const WindowRecord* childRecord = FindLocked(child);
                    Rect childRect = childRecord->rect.Offset(origin.x, origin.y);
                    if ((childRecord->style & WS_VISIBLE) != 0 && !childRecord->destroying &&
                        childRect.Contains(input.screen))
                    {
                        self_(child, self_);
                    }
                }
            }
            candidates.push_back(HitCandidate{handle, record->procedure});
        };
        for (const WindowHandle handle : m_topLevels)
        {
            const WindowRecord* record = FindLocked(handle);
            if (record->owner == self && !record->destroying && IsVisibleLocked(*record) &&
                record->rect.Contains(input.screen))
            {
                addUnder(handle, addUnder);
                break;
            }
        }
        lock.unlock();
        for (const HitCandidate& candidate : candidates)
        {
            hit = candidate.procedure(candidate.window, WM_NCHITTEST, 0, PointToParam(input.screen));
            if (hit != HTTRANSPARENT)
            {
                target = candidate.window;
                break;
            }
        }
        lock.lock();
    }

    std::vector<Message> cooked;
    MouseTracking& tracking = queue->tracking;
    if (tracking.window && tracking.window != target && (tracking.flags & TME_LEAVE) != 0)
    {
        cooked.push_back(Message{tracking.window, WM_MOUSELEAVE, 0, 0});
        tracking = MouseTracking{};
    }
    m_pointerWindow = target;
    const WindowRecord* record = FindLocked(target);
    if (record != nullptr && IsEnabledLocked(*record))
    {
        Point client = input.screen;
        const Point origin = ClientOriginLocked(*record);
        client.x -= origin.x;
        client.y -= origin.y;
        MessageId id = 0;
        if (input.kind == RawInput::Kind::Move)
        {
            id = WM_MOUSEMOVE;
        }
        else if (input.kind == RawInput::Kind::Wheel)
        {
            id = input.horizontal ? WM_MOUSEHWHEEL : WM_MOUSEWHEEL;
        }
        else
        {
            const ButtonMessages ids = MessagesOf(input.button);
            id = input.down ? ids.down : ids.up;
        }

        if (captured == nullptr)
        {
            const WindowProcedure procedure = record->procedure;
            lock.unlock();
            procedure(target, WM_SETCURSOR, static_cast<WParam>(target.Value()),
                      static_cast<LParam>((static_cast<std::uint32_t>(hit) & 0xFFFFu) | (id << 16)));
            lock.lock();
            record = FindLocked(target);
        }

        // Off the client area (a border) a click is the window's frame's,
        // which has no messages of its own here; the scroll bars have theirs.
        if (record != nullptr && CookScrollBarInputLocked(target, *FindLocked(target), input, client, cooked))
        {
        }
        else if (record != nullptr && (hit == HTCLIENT || captured != nullptr || input.kind == RawInput::Kind::Move))
        {
            if (input.kind == RawInput::Kind::Move)
            {
                cooked.push_back(Message{target, WM_MOUSEMOVE, input.modifiers, PointToParam(client)});
                if (tracking.window == target && (tracking.flags & TME_HOVER) != 0 &&
                    (!tracking.hoverArmed || std::abs(client.x - tracking.hoverPoint.x) > kHoverSlack ||
                     std::abs(client.y - tracking.hoverPoint.y) > kHoverSlack))
                {
                    tracking.hoverPoint = client;
                    tracking.hoverDue = std::chrono::steady_clock::now() + tracking.hoverTime;
                    tracking.hoverArmed = true;
                }
            }
            else if (input.kind == RawInput::Kind::Wheel)
            {
                const WParam delta = static_cast<WParam>(static_cast<std::uint16_t>(input.wheelDelta)) << 16;
                cooked.push_back(Message{target, id, delta | input.modifiers, PointToParam(input.screen)});
            }
            else
            {
                const ButtonMessages ids = MessagesOf(input.button);
                LastClick& last = queue->lastClick;
                if (input.down)
                {
                    const bool doubleClick =
                        (record->classStyle & CS_DBLCLKS) != 0 && last.valid && last.window == target &&
                        last.button == input.button && input.timeMs - last.timeMs <= kDoubleClickTimeMs &&
                        std::abs(input.screen.x - last.screen.x) <= MetricOrDefault(SM_CXDOUBLECLK) / 2 &&
                        std::abs(input.screen.y - last.screen.y) <= MetricOrDefault(SM_CYDOUBLECLK) / 2;
                    if (doubleClick)
                    {
                        id = ids.doubleClick;
                        last.valid = false; // a third click starts over
                    }
                    else
                    {
                        last = LastClick{target, input.button, input.screen, input.timeMs, true};
                    }
                }
                cooked.push_back(Message{target, id, ids.extra | input.modifiers, PointToParam(client)});
            }
        }
    }
    for (auto it = cooked.rbegin(); it != cooked.rend(); ++it)
    {
        queue->posted.push_front(*it);
    }
    return true;
}

// ---- Pointer tracking, cursor ----

bool WindowSystem::TrackMouseEvent(WindowHandle window, unsigned flags, unsigned hoverMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    ThreadQueue& queue = *record->queue;
    MouseTracking& tracking = queue.tracking;
    const unsigned asked = flags & (TME_HOVER | TME_LEAVE);
    if ((flags & TME_CANCEL) != 0)
    {
        if (tracking.window == window)
        {
            tracking.flags &= ~asked;
            if ((tracking.flags & TME_HOVER) == 0)
            {
                tracking.hoverArmed = false;
            }
            if (tracking.flags == 0)
            {
                tracking = MouseTracking{};
            }
        }
        return true;
    }
    if (tracking.window != window)
    {
        tracking = MouseTracking{};
        tracking.window = window;
    }
    tracking.flags |= asked;
    tracking.hoverTime = hoverMs == HOVER_DEFAULT ? kDefaultHoverTime : std::chrono::milliseconds(hoverMs);
    const bool over = m_pointerWindow == window;
    if ((asked & TME_HOVER) != 0 && over)
    {
        const Point origin = ClientOriginLocked(*record);
        tracking.hoverPoint = Point{m_cursorPos.x - origin.x, m_cursorPos.y - origin.y};
        tracking.hoverDue = std::chrono::steady_clock::now() + tracking.hoverTime;
        tracking.hoverArmed = true;
        queue.Notify();
    }
    if ((asked & TME_LEAVE) != 0 && !over)
    {
        queue.posted.push_back(Message{window, WM_MOUSELEAVE, 0, 0});
        tracking = MouseTracking{};
        queue.Notify();
    }
    return true;
}

CursorHandle WindowSystem::SetCursor(CursorHandle cursor)
{
    CursorHandle previous = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        previous = m_cursor;
        m_cursor = cursor;
    }
    if (previous != cursor && m_backend != nullptr)
    {
        m_backend->OnCursorChanged(cursor);
    }
    return previous;
}

CursorHandle WindowSystem::GetCursor() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursor;
}

Point WindowSystem::GetCursorPos() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cursorPos;
}

// ---- Keys and text ----

bool WindowSystem::TranslateMessage(const Message& message)
{
    if (message.id != WM_KEYDOWN && message.id != WM_SYSKEYDOWN)
    {
        return false;
    }
    const ThreadKeyState& state = CallerKeyState();
    std::u16string text;
    const bool sameKey = state.lastKey.window == message.window && state.lastKey.id == message.id &&
                         state.lastKey.wParam == message.wParam && state.lastKey.lParam == message.lParam;
    if (sameKey && state.lastHasText)
    {
        text = state.lastText;
    }
    else
    {
        char16_t buffer[4];
        const int count = ToUnicode(static_cast<unsigned>(message.wParam),
                                    static_cast<unsigned>((message.lParam >> 16) & 0xFF), state.keys.data(), buffer, 4);
        text.assign(buffer, buffer + std::max(count, 0));
    }
    if (text.empty())
    {
        return false;
    }
    const MessageId charId = message.id == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::lock_guard<std::mutex> lock(m_mutex);
    const QueuePtr queue = QueueOfCallerLocked();
    for (auto it = text.rbegin(); it != text.rend(); ++it)
    {
        queue->posted.push_front(Message{message.window, charId, static_cast<WParam>(*it), message.lParam});
    }
    return true;
}

short WindowSystem::GetKeyState(int virtualKey) const
{
    return KeyStateWord(CallerKeyState().keys[static_cast<std::size_t>(virtualKey) & 0xFF]);
}

short WindowSystem::GetAsyncKeyState(int virtualKey) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return KeyStateWord(m_asyncKeys[static_cast<std::size_t>(virtualKey) & 0xFF]);
}

} // namespace Platform::Windowing
