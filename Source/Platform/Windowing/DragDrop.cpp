/*
 * Runs drag and drop on the GUI thread. Targets are registered as window properties, and
 * DoDragDrop runs a DragLoop that turns each pointer or key message into one step. A step asks the
 * source first, then either drops, cancels or tracks the target under the pointer and passes its
 * effect back to the source. Outside our windows the back end's foreign drag takes the target's
 * part. Registration, the loop and the OLE count are tied to the calling thread, the last two
 * through thread-local state.
 */
#include "Platform/Windowing/DragDrop.h"

#include "Platform/Windowing/Cursors.h"
#include "Platform/Windowing/IDataObject.h"
#include "Platform/Windowing/IDropSource.h"
#include "Platform/Windowing/IDropTarget.h"
#include "Platform/Windowing/IForeignDrag.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"

#include <thread>

namespace Platform::Windowing
{

namespace
{

// The registered target lives in a window property, so it goes with the
// window's other per-window state and needs no table of its own.
constexpr const char* kDropTargetProperty = "HalvaneDropTarget";

// The system shapes the default feedback shows (Cursors.h's kinds).
constexpr int kArrowCursor = 0;
constexpr int kNoCursor = 10;

// Open OleInitialize calls of this thread.
thread_local int t_oleInitCount = 0;
thread_local bool t_inDragLoop = false;

// True only for a live window that the calling thread owns; registration and target lookup both
// rest on it.
bool IsOwnWindow(WindowHandle window)
{
    WindowSystem& system = WindowSystem::Instance();
    return system.IsWindow(window) && system.OwnerThread(window) == std::this_thread::get_id();
}

bool IsPointerMessage(MessageId id)
{
    // The wheel messages lie inside the numeric range but are left out, so the drag loop
    // dispatches them like other messages.
    return id >= WM_MOUSEMOVE && id <= WM_MOUSEHWHEEL && id != WM_MOUSEWHEEL && id != WM_MOUSEHWHEEL;
}

bool IsKeyMessage(MessageId id)
{
    return id == WM_KEYDOWN || id == WM_KEYUP || id == WM_SYSKEYDOWN || id == WM_SYSKEYUP;
}

// The bits of a pointer message's wParam that a drag's key state keeps:
// buttons, Shift and Control (0x20 would read as Alt there).
constexpr std::uint32_t kPointerKeyBits = MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL | MK_MBUTTON | 0x0040;
// The part of a pointer message that is remembered for later key messages, which carry no button
// state.
constexpr std::uint32_t kButtonBits = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;

struct KeyBit
{
    VirtualKey key;
    std::uint32_t bit;
};

constexpr KeyBit kModifierBits[] = {{VK_SHIFT, MK_SHIFT}, {VK_CONTROL, MK_CONTROL}, {VK_MENU, MK_ALT}};
constexpr KeyBit kButtonKeyBits[] = {{VK_LBUTTON, MK_LBUTTON}, {VK_RBUTTON, MK_RBUTTON}, {VK_MBUTTON, MK_MBUTTON}};

// The bits of the keys that are down in the thread's key state: the
// modifiers as of the last key message it took, the buttons as of the last
// pointer input (input still queued, a release say, is the loop's to see in
// order).
template <std::size_t Count>
std::uint32_t ThreadKeyBits(const KeyBit (&keys)[Count])
{
    const WindowSystem& system = WindowSystem::Instance();
    std::uint32_t bits = 0;
    for (const KeyBit& key : keys)
    {
        // A negative key state has its high bit set, which means the key is down.
        if (system.GetKeyState(key.key) < 0)
        {
            bits |= key.bit;
        }
    }
    return bits;
}

std::uint32_t ModifierBits() { return ThreadKeyBits(kModifierBits); }

// One run of DoDragDrop.
class DragLoop
{
public:
    // Takes no references of its own; DoDragDrop holds them while the loop runs. The foreign drag
    // may be null, so it is checked before use, and m_overForeign is set only when it exists.
    DragLoop(IDataObject* data, IDropSource* source, std::uint32_t okEffects)
        : m_system(WindowSystem::Instance()), m_data(data), m_source(source), m_okEffects(okEffects)
    {
        IWindowBackend* backend = m_system.Backend();
        m_foreign = backend != nullptr ? backend->ForeignDrag() : nullptr;
    }

    HResult Run(std::uint32_t& effect)
    {
        TakeCapture();
        const CursorHandle cursorBefore = m_system.GetCursor();
        if (m_foreign != nullptr)
        {
            m_foreign->BeginDrag(m_data, m_okEffects);
        }
        // The first step comes with the first pointer or key message: the
        // pointer's reported position may already be ahead of what the
        // thread has taken.
        m_screen = m_system.GetCursorPos();
        // Gives a key message that arrives before any pointer message the right buttons.
        m_buttons = ThreadKeyBits(kButtonKeyBits);

        Message message;
        while (!m_done)
        {
            if (!m_system.GetNext(message))
            {
                if (message.id == WM_QUIT)
                {
                    m_system.PostQuit(static_cast<int>(message.wParam));
                }
                Cancel();
                break;
            }
            if (IsPointerMessage(message.id))
            {
                // The coordinates are signed 16-bit halves. With the capture they can lie left of
                // or above the window: 0xFFFB must become -5, not 65531.
                Point screen{static_cast<std::int16_t>(message.lParam & 0xFFFF),
                             static_cast<std::int16_t>((message.lParam >> 16) & 0xFFFF)};
                // If the conversion fails, the last known screen position stays in use.
                if (m_system.ClientToScreen(message.window, screen))
                {
                    m_screen = screen;
                }
                m_buttons = static_cast<std::uint32_t>(message.wParam) & kButtonBits;
                const std::uint32_t keys = static_cast<std::uint32_t>(message.wParam) & kPointerKeyBits;
                // A pointer message does not report Alt in its wParam, so that bit comes from the
                // thread's key state.
                Step(false, keys | (ModifierBits() & MK_ALT));
            }
            else if (IsKeyMessage(message.id))
            {
                const bool escape =
                    (message.id == WM_KEYDOWN || message.id == WM_SYSKEYDOWN) && message.wParam == VK_ESCAPE;
                // A key press moves nothing, so the step reuses the last position and buttons with
                // fresh modifiers. That lets pressing Control change the effect under a resting
                // pointer.
                Step(escape, m_buttons | ModifierBits());
            }
            else
            {
                // Timers, painting and other work go on while the modal loop runs.
                m_system.Dispatch(message);
            }
            // A finished drag is left out, because Cancel would overwrite the result of a drop. So
            // is a drag that never got the capture and has none to lose.
            if (!m_done && m_captured && m_system.GetCapture() != m_tracker)
            {
                // Someone took the pointer away: the drag cannot go on.
                Cancel();
            }
        }
        if (m_foreign != nullptr)
        {
            m_foreign->EndDrag();
        }
        // Another window may hold the capture by now, and then it is not ours to release.
        if (m_captured && m_system.GetCapture() == m_tracker)
        {
            m_system.ReleaseCapture();
        }
        m_system.SetCursor(cursorBefore);
        effect = m_result == DRAGDROP_S_DROP ? m_finalEffect : DROPEFFECT_NONE;
        return m_result;
    }

private:
    void TakeCapture()
    {
        WindowHandle tracker = m_system.GetCapture();
        if (!tracker)
        {
            const WindowHandle under = m_system.WindowFromPoint(m_system.GetCursorPos());
            // The window under the pointer may belong to another thread; then the focus window is
            // taken instead.
            tracker = IsOwnWindow(under) ? under : m_system.GetFocus();
        }
        if (tracker)
        {
            // Refused (an X grab another client holds): the loop still sees
            // the pointer while it is over our windows.
            m_system.SetCapture(tracker);
            m_tracker = tracker;
            // Reads the capture back to learn whether it was granted. If not, Run skips its check
            // for a lost capture.
            m_captured = m_system.GetCapture() == tracker;
        }
    }

    // The source's answer comes before any tracking, so a drop goes to the target and effect that
    // the previous step found, not to a newly looked up one.
    void Step(bool escape, std::uint32_t keyState)
    {
        const HResult wish = m_source->QueryContinueDrag(escape, keyState);
        if (wish == DRAGDROP_S_DROP)
        {
            // The loop ends through m_done, which both Drop and Cancel set.
            Drop(keyState);
        }
        else if (wish != S_OK)
        {
            Cancel();
        }
        else
        {
            Track(keyState);
            if (m_source->GiveFeedback(m_effect) == DRAGDROP_S_USEDEFAULTCURSORS)
            {
                m_system.SetCursor(GetSystemCursor(m_effect != DROPEFFECT_NONE ? kArrowCursor : kNoCursor));
            }
        }
    }

    // Finds the target under the pointer and settles the effect. A new target gets DragEnter only
    // after the old one got DragLeave; an unchanged one gets DragOver.
    void Track(std::uint32_t keyState)
    {
        WindowHandle window;
        IDropTarget* target = DropTargetAt(m_screen, &window);
        std::uint32_t effect = DROPEFFECT_NONE;
        if (target != m_target)
        {
            LeaveTarget();
            if (target != nullptr)
            {
                // The loop's own reference keeps the target alive even if its window is revoked
                // during the drag.
                target->AddRef();
                m_target = target;
                // The effect goes both ways: the target receives what the source allows and
                // replaces it with its choice. A failed call counts as no effect.
                effect = m_okEffects;
                if (Failed(target->DragEnter(m_data, keyState, m_screen, &effect)))
                {
                    effect = DROPEFFECT_NONE;
                }
            }
        }
        else if (m_target != nullptr)
        {
            effect = m_okEffects;
            if (Failed(m_target->DragOver(keyState, m_screen, &effect)))
            {
                effect = DROPEFFECT_NONE;
            }
        }

        // Any of our windows counts, with or without a target, so the foreign drag is not asked
        // while one of them is under the pointer.
        const bool overOurs = static_cast<bool>(m_system.WindowFromPoint(m_screen));
        if (!overOurs && m_foreign != nullptr)
        {
            effect = m_foreign->Track(m_screen, keyState);
            m_overForeign = true;
        }
        else
        {
            LeaveForeign();
        }
        // Keeps a target from choosing what the source did not offer: with copy and link allowed
        // (5), an answer of move (2) becomes 0.
        m_effect = effect & m_okEffects;
    }

    // Ends the drag with cancel as the result until a target has accepted the data.
    void Drop(std::uint32_t keyState)
    {
        m_done = true;
        m_result = DRAGDROP_S_CANCEL;
        if (m_target != nullptr)
        {
            IDropTarget* target = m_target;
            // Cleared before the calls below, so the loop no longer counts this target as entered;
            // the local pointer carries the reference until Release.
            m_target = nullptr;
            if (m_effect != DROPEFFECT_NONE)
            {
                std::uint32_t effect = m_okEffects;
                if (Succeeded(target->Drop(m_data, keyState, m_screen, &effect)))
                {
                    m_finalEffect = effect & m_okEffects;
                    m_result = DRAGDROP_S_DROP;
                }
            }
            else
            {
                // A target that refused the data still had DragEnter, so it must be told that the
                // drag is over.
                target->DragLeave();
            }
            target->Release();
        }
        else if (m_overForeign)
        {
            m_overForeign = false;
            m_finalEffect = m_foreign->Drop(keyState) & m_okEffects;
            // The foreign side returns only an effect, so none is the sign that nothing was
            // dropped.
            if (m_finalEffect != DROPEFFECT_NONE)
            {
                m_result = DRAGDROP_S_DROP;
            }
        }
    }

    // Both leave calls do nothing when no target is entered, so this works at any stage of the
    // drag.
    void Cancel()
    {
        m_done = true;
        m_result = DRAGDROP_S_CANCEL;
        LeaveTarget();
        LeaveForeign();
    }

    void LeaveTarget()
    {
        if (m_target != nullptr)
        {
            IDropTarget* target = m_target;
            m_target = nullptr;
            target->DragLeave();
            target->Release();
        }
    }

    void LeaveForeign()
    {
        if (m_overForeign)
        {
            m_overForeign = false;
            m_foreign->Leave();
        }
    }

    WindowSystem& m_system;
    IDataObject* m_data;
    IDropSource* m_source;
    std::uint32_t m_okEffects;
    IForeignDrag* m_foreign = nullptr;
    WindowHandle m_tracker;
    bool m_captured = false;
    // The target under the pointer, with one reference while it is.
    IDropTarget* m_target = nullptr;
    bool m_overForeign = false;
    Point m_screen;
    std::uint32_t m_buttons = 0;
    std::uint32_t m_effect = DROPEFFECT_NONE;
    std::uint32_t m_finalEffect = DROPEFFECT_NONE;
    bool m_done = false;
    HResult m_result = DRAGDROP_S_CANCEL;
};

} // namespace

void ReleaseStgMedium(STGMEDIUM& medium)
{
    medium.hGlobal.reset();
    // The pointers are saved and the medium emptied before any Release, so code run by a release
    // finds no stale pointers in it.
    IUnknown* object = medium.pUnk;
    IUnknown* owner = medium.pUnkForRelease;
    medium = STGMEDIUM{};
    if (object != nullptr)
    {
        object->Release();
    }
    if (owner != nullptr)
    {
        owner->Release();
    }
}

// Overwrites the destination without releasing what it held, so it must be empty. Each interface
// pointer gains a reference, and both media then need their own ReleaseStgMedium.
void CopyStgMedium(const STGMEDIUM& from, STGMEDIUM& to)
{
    to.tymed = from.tymed;
    to.hGlobal = from.hGlobal;
    to.pUnk = from.pUnk;
    to.pUnkForRelease = from.pUnkForRelease;
    if (to.pUnk != nullptr)
    {
        to.pUnk->AddRef();
    }
    if (to.pUnkForRelease != nullptr)
    {
        to.pUnkForRelease->AddRef();
    }
}

HResult OleInitialize(void* reserved)
{
    (void)reserved;
    // The count is compared before it is raised: the first call sees 0 and gives S_OK, the second
    // sees 1 and gives S_FALSE.
    return t_oleInitCount++ == 0 ? S_OK : S_FALSE;
}

void OleUninitialize()
{
    // A surplus call is ignored, so the count does not go below zero.
    if (t_oleInitCount > 0)
    {
        --t_oleInitCount;
    }
}

HResult RegisterDragDrop(WindowHandle window, IDropTarget* target)
{
    if (!IsOwnWindow(window))
    {
        return DRAGDROP_E_INVALIDHWND;
    }
    if (target == nullptr)
    {
        return E_INVALIDARG;
    }
    WindowSystem& system = WindowSystem::Instance();
    if (system.GetProp(window, kDropTargetProperty) != nullptr)
    {
        return DRAGDROP_E_ALREADYREGISTERED;
    }
    // The property holds a plain pointer, so the reference is taken by hand here, returned if
    // storing fails and otherwise released by RevokeDragDrop.
    target->AddRef();
    if (!system.SetProp(window, kDropTargetProperty, target))
    {
        target->Release();
        return DRAGDROP_E_INVALIDHWND;
    }
    return S_OK;
}

HResult RevokeDragDrop(WindowHandle window)
{
    if (!IsOwnWindow(window))
    {
        return DRAGDROP_E_INVALIDHWND;
    }
    auto* target = static_cast<IDropTarget*>(WindowSystem::Instance().RemoveProp(window, kDropTargetProperty));
    if (target == nullptr)
    {
        return DRAGDROP_E_NOTREGISTERED;
    }
    target->Release();
    return S_OK;
}

IDropTarget* DropTargetAt(Point screen, WindowHandle* window)
{
    WindowSystem& system = WindowSystem::Instance();
    for (WindowHandle at = system.WindowFromPoint(screen); at; at = system.Parent(at))
    {
        // The climb stops at the first window of another thread, even if an ancestor further up
        // belongs to this one.
        if (!IsOwnWindow(at))
        {
            break;
        }
        if (auto* target = static_cast<IDropTarget*>(system.GetProp(at, kDropTargetProperty)))
        {
            if (window != nullptr)
            {
                *window = at;
            }
            return target;
        }
    }
    return nullptr;
}

HResult DoDragDrop(IDataObject* data, IDropSource* source, std::uint32_t okEffects, std::uint32_t* effect)
{
    if (data == nullptr || source == nullptr || effect == nullptr)
    {
        return E_INVALIDARG;
    }
    *effect = DROPEFFECT_NONE;
    // Source and target callbacks, or a message dispatched by the loop, may call this again; the
    // flag refuses a nested drag.
    if (t_inDragLoop)
    {
        return E_UNEXPECTED;
    }
    // Both stay alive for the whole loop whatever their callbacks release.
    data->AddRef();
    source->AddRef();
    t_inDragLoop = true;
    DragLoop loop(data, source, okEffects);
    const HResult result = loop.Run(*effect);
    // Reset before the releases, so that code run by them can already start a new drag.
    t_inDragLoop = false;
    source->Release();
    data->Release();
    return result;
}

bool IsInDragLoop() { return t_inDragLoop; }

} // namespace Platform::Windowing
