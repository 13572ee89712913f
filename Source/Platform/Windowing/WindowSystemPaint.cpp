// WindowSystem: update areas and painting. Only rectangles are kept here; the
// back end owns the pixels.
#include "Platform/Windowing/WindowSystem.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/ThreadQueue.h"
#include "Platform/Windowing/WindowRecord.h"

#include <algorithm>

namespace Platform::Windowing
{

// Tracks which rectangles of each window still need painting and hands them to the window
// procedure through WM_PAINT. InvalidateLocked adds to a record's update list and puts the window
// on its thread's paint list, TakePaintLocked turns that list into messages, and BeginPaint moves
// the update list out, which ends the pending state. Update rectangles are in the window's own
// client coordinates, cut to what the ancestors' client areas leave in view. The Locked methods
// expect m_mutex to be held; the back end's paint calls are made with it released.
Rect WindowSystem::VisibleRectLocked(const WindowRecord& record) const
{
    Rect visible = ClientRectLocked(record);
    // The client origin of `record` in the client coordinates of `at`.
    Point offset{0, 0};
    for (const WindowRecord* at = &record; !visible.IsEmpty();)
    {
        const WindowRecord* parent = FindLocked(at->parent);
        if (parent == nullptr)
        {
            break;
        }
        const Rect insets = ClientInsetsLocked(at->style, at->exStyle, at->hasMenu);
        offset.x += at->rect.left + insets.left;
        offset.y += at->rect.top + insets.top;
        // The parent's client area is shifted back into the coordinates of `record`. With an
        // offset of 32, a parent client from 0 to 100 becomes -32 to 68, so a child client from 0
        // to 80 is cut to 0 to 68.
        visible = visible.Intersect(ClientRectLocked(*parent).Offset(-offset.x, -offset.y));
        at = parent;
    }
    return visible;
}

void WindowSystem::CollectVisibleLocked(WindowHandle root, VisibleAreas& areas) const
{
    const WindowRecord* record = FindLocked(root);
    if (record == nullptr || record->messageOnly)
    {
        return;
    }
    areas.emplace_back(root, VisibleRectLocked(*record));
    for (const WindowHandle child : record->children)
    {
        CollectVisibleLocked(child, areas);
    }
}

// Call it after the geometry has changed, with the areas CollectVisibleLocked gathered before.
// Both rectangles are in client coordinates, so a window that moved while fully in view has
// nothing uncovered and is not painted again.
void WindowSystem::ExposeLocked(const VisibleAreas& before)
{
    for (const auto& [window, old] : before)
    {
        WindowRecord* record = FindLocked(window);
        if (record == nullptr || record->destroying)
        {
            continue;
        }
        // Pixels out of view are not kept up to date: what comes into view is
        // painted again.
        RectList uncovered{VisibleRectLocked(*record)};
        SubtractRect(uncovered, old);
        for (const Rect& rect : uncovered)
        {
            InvalidateLocked(window, *record, &rect, true);
        }
    }
}

// A null `rect` means the whole visible area. Hidden windows collect update areas too;
// TakePaintLocked holds their WM_PAINT back until they are shown.
void WindowSystem::InvalidateLocked(WindowHandle window, WindowRecord& record, const Rect* rect, bool erase)
{
    // Only what the ancestors leave in view is painted: a large child inside
    // a small parent paints no more than the parent shows of it.
    const Rect visible = VisibleRectLocked(record);
    const Rect area = rect != nullptr ? rect->Intersect(visible) : visible;
    if (area.IsEmpty() || record.messageOnly)
    {
        return;
    }
    AddRect(record.update, area);
    record.erasePending = record.erasePending || erase;
    // The flag keeps a window from being listed twice; TakePaintLocked clears it when it drops the
    // entry.
    if (!record.paintListed)
    {
        record.paintListed = true;
        record.queue->paints.push_back(window);
    }
    record.queue->Notify();
}

bool WindowSystem::InvalidateRect(WindowHandle window, const Rect* rect, bool erase)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindLocked(window);
    if (record == nullptr || record->destroying)
    {
        return false;
    }
    InvalidateLocked(window, *record, rect, erase);
    return true;
}

bool WindowSystem::ValidateRect(WindowHandle window, const Rect* rect)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    if (rect == nullptr)
    {
        record->update.clear();
    }
    else
    {
        SubtractRect(record->update, *rect);
    }
    // An emptied area takes its erase request along, or a later invalidation without erase would
    // still erase. The window stays on the paint list until TakePaintLocked prunes it.
    if (record->update.empty())
    {
        record->erasePending = false;
    }
    return true;
}

bool WindowSystem::GetUpdateRect(WindowHandle window, Rect& rect) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const WindowRecord* record = FindLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    rect = BoundingRect(record->update);
    return !record->update.empty();
}

// Skips the message queue: WM_PAINT goes straight to the procedure. The update area is not emptied
// here; that is left to BeginPaint or ValidateRect.
bool WindowSystem::UpdateWindow(WindowHandle window)
{
    Lock lock(m_mutex);
    const WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    if (!record->update.empty() && IsVisibleLocked(*record))
    {
        SendOwnUnlocked(lock, window, WM_PAINT, 0, 0);
    }
    return true;
}

bool WindowSystem::TakePaintLocked(ThreadQueue& queue, Message& message)
{
    // The list is only pruned here: windows validated meanwhile drop out, and
    // hidden ones stay listed until they are shown.
    for (auto it = queue.paints.begin(); it != queue.paints.end();)
    {
        WindowRecord* record = FindLocked(*it);
        if (record == nullptr || record->update.empty())
        {
            if (record != nullptr)
            {
                record->paintListed = false;
            }
            it = queue.paints.erase(it);
            continue;
        }
        if (IsVisibleLocked(*record) && !record->destroying)
        {
            // WM_PAINT stays pending until the update area is validated.
            message = Message{*it, WM_PAINT, 0, 0};
            return true;
        }
        ++it;
    }
    return false;
}

bool WindowSystem::BeginPaint(WindowHandle window, PaintInfo& paint)
{
    paint = PaintInfo{};
    Lock lock(m_mutex);
    WindowRecord* record = FindOwnLocked(window);
    if (record == nullptr)
    {
        return false;
    }
    // `paint` was just reset, so the swap leaves the record with an empty update area. Anything
    // invalidated from here on collects for the next WM_PAINT.
    paint.region.swap(record->update);
    paint.bounds = BoundingRect(paint.region);
    record->painting = paint.region;
    const bool erase = record->erasePending;
    record->erasePending = false;
    lock.unlock();
    paint.surface = m_backend != nullptr ? m_backend->BeginPaint(window, paint.region) : nullptr;
    if (erase)
    {
        lock.lock();
        if (WindowRecord* painting = FindOwnLocked(window))
        {
            painting->paintSurface = paint.surface;
        }
        // An answer of 0 means the procedure did not erase the background, so the caller of
        // BeginPaint is told to.
        paint.erase = SendOwnUnlocked(lock, window, WM_ERASEBKGND, reinterpret_cast<WParam>(paint.surface), 0) == 0;
    }
    return true;
}

void WindowSystem::EndPaint(WindowHandle window, const PaintInfo& paint)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        WindowRecord* record = FindOwnLocked(window);
        if (record == nullptr)
        {
            return;
        }
        record->painting.clear();
        record->paintSurface = nullptr;
    }
    if (m_backend != nullptr)
    {
        m_backend->EndPaint(window, paint.region);
    }
}

bool WindowSystem::SetOpaqueImage(WindowHandle window, bool opaque)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (FindOwnLocked(window) == nullptr)
        {
            return false;
        }
    }
    if (m_backend == nullptr || !m_backend->SetOpaqueImage(window, opaque))
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (WindowRecord* record = FindOwnLocked(window))
    {
        // UncoverOpaqueLocked returns early once opaqueImage is false, so it runs before the new
        // value is stored.
        if (!opaque)
        {
            UncoverOpaqueLocked(*record);
        }
        record->opaqueImage = opaque;
    }
    return true;
}

// `rect` is passed apart from the record so that a position not yet stored can be converted. 10,
// 10, 110, 60 with an edge of 1 and a vertical bar of 16 gives 11, 11, 93, 59.
Rect WindowSystem::ClientInParentLocked(const WindowRecord& record, const Rect& rect) const
{
    const Rect insets = ClientInsetsLocked(record.style, record.exStyle, record.hasMenu);
    return Rect{rect.left + insets.left, rect.top + insets.top, rect.right - insets.right, rect.bottom - insets.bottom};
}

// Without WS_CLIPCHILDREN the area stays whole. What is cut out is a child's client area, so the
// parent still paints under the child's frame.
void WindowSystem::ExcludeOpaqueChildrenLocked(const WindowRecord& record, RectList& area) const
{
    if ((record.style & WS_CLIPCHILDREN) == 0)
    {
        return;
    }
    for (const WindowHandle child : record.children)
    {
        const WindowRecord* placed = FindLocked(child);
        if (placed != nullptr && placed->opaqueImage && (placed->style & WS_VISIBLE) != 0 && !placed->destroying)
        {
            SubtractRect(area, ClientInParentLocked(*placed, placed->rect));
        }
    }
}

// Call it before the style, rectangle or flag changes, since it reads the old values. An image
// from 0 to 100 that moves to 20 to 120 leaves 0 to 20 of the parent to paint.
void WindowSystem::UncoverOpaqueLocked(const WindowRecord& record, const Rect* stillCovered)
{
    WindowRecord* parent = FindLocked(record.parent);
    if (!record.opaqueImage || (record.style & WS_VISIBLE) == 0 || parent == nullptr)
    {
        return;
    }
    RectList uncovered{ClientInParentLocked(record, record.rect)};
    if (stillCovered != nullptr)
    {
        SubtractRect(uncovered, *stillCovered);
    }
    for (const Rect& rect : uncovered)
    {
        InvalidateLocked(record.parent, *parent, &rect, true);
    }
}

bool WindowSystem::CaptureWindow(WindowHandle window, CapturedImage& image)
{
    return IsWindow(window) && m_backend != nullptr && m_backend->CaptureWindow(window, image);
}

} // namespace Platform::Windowing
