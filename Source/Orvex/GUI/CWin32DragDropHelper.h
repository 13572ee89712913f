#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/CDragDropRegistry.h"
#include "Platform/Windowing/OleTypes.h"
#include "Platform/Windowing/WindowHandle.h"

#include <memory>

namespace Orvex::GUI
{
class IDragDropSource;
class IDragDropTarget;
class IMouseEvent;

// Connects the drag sources and drop targets registered on one native widget
// to the window layer's drag and drop: the window is registered for drops
// exactly while it exists and has a drop target, a left press over a source
// arms a drag that the first move past the drag metric starts, and the modal
// drag loop's callbacks become the targets' and the source's operations.
// Sources and targets are not owned; one that is removed is never called
// again, even in the middle of a drag. GUI thread only.
class CWin32DragDropHelper
{
public:
    CWin32DragDropHelper();
    // Revokes the window's registration.
    ~CWin32DragDropHelper();
    CWin32DragDropHelper(const CWin32DragDropHelper&) = delete;
    CWin32DragDropHelper& operator=(const CWin32DragDropHelper&) = delete;

    // Moves the drop registration from the old window to the new one (null:
    // none).
    void SetWindow(Platform::Windowing::WindowHandle window);
    Platform::Windowing::WindowHandle GetWindow() const { return m_window; }
    // Registers the window for drops; S_OK when it already is or there is no
    // window, else the layer's answer.
    Platform::Windowing::HResult RegisterDropTarget();
    bool IsDropTargetRegistered() const { return m_dropTarget != nullptr; }

    bool AddDragSource(IDragDropSource* source);
    // False when the source is not registered.
    bool RemoveDragSource(IDragDropSource* source);
    // Registers the window when it is the first target.
    bool AddDropTarget(IDragDropTarget* target);
    // Revokes the window when the last target goes.
    bool RemoveDropTarget(IDragDropTarget* target);
    const CDragDropRegistry& GetRegistry() const { return m_registry; }

    // On a left press: arms the first source that can start a drag at the
    // event's point; true when one did. The point is remembered in any case.
    bool PrepareDrag(const IMouseEvent& event);
    // On a move with the left button down: once the pointer is further than
    // half the drag metric from the press, runs the drag loop for the armed
    // source and answers true when it ran. The source's EndDrag always
    // follows a BeginDrag that allowed something (0 when nothing was
    // dropped, the loop was cancelled or failed).
    bool StartDrag(const IMouseEvent& event);
    // On a left release: disarms.
    void ClearPendingDrag() { m_currentSource = nullptr; }
    IDragDropSource* GetPendingSource() const { return m_currentSource; }
    bool IsDragging() const { return m_dragging; }

private:
    class CWin32DropTarget;
    class CWin32DropSource;
    class CLoopSource;

    void RevokeDropTarget();

    CDragDropRegistry m_registry;
    Platform::Windowing::WindowHandle m_window;
    CWin32DropTarget* m_dropTarget = nullptr;
    IDragDropSource* m_currentSource = nullptr;
    Core::C2DPoint m_startPoint;
    // The source of the drag loop in progress; null when it was removed.
    IDragDropSource* m_dragSource = nullptr;
    // What the drag's data object asks for the data: the source while it is
    // registered, nothing afterwards. Shared with the drag loop in progress,
    // which may outlive the helper.
    std::shared_ptr<CLoopSource> m_loopData;
    CWin32DropSource* m_loopSource = nullptr;
    bool m_dragging = false;
    // Tells a drag loop that returns whether the helper survived it.
    std::shared_ptr<bool> m_alive;
};

} // namespace Orvex::GUI
