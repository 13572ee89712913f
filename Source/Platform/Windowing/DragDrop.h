#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/OleTypes.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

// Drag and drop between windows: per-window drop-target registration and the
// modal drag loop. Everything here runs on the GUI thread that owns the
// windows concerned; the loop calls the source and the targets there.
namespace Platform::Windowing
{

class IDataObject;
class IDropSource;
class IDropTarget;

inline constexpr std::uint32_t DROPEFFECT_NONE = 0;
inline constexpr std::uint32_t DROPEFFECT_COPY = 1;
inline constexpr std::uint32_t DROPEFFECT_MOVE = 2;
inline constexpr std::uint32_t DROPEFFECT_LINK = 4;
inline constexpr std::uint32_t DROPEFFECT_SCROLL = 0x80000000u;

// The Alt key in a drag's key state (beside the MK_ bits of VirtualKeys.h;
// in a drag's key state 0x20 is Alt, not the first extra button).
inline constexpr std::uint32_t MK_ALT = 0x0020;

// The message a back end posts to a window when other programs sent it drag
// notices; its dispatch hands them to IForeignDrag::HandleIncoming.
inline constexpr MessageId kForeignDropNotice = 0x00010001;

// Pairs per thread, as callers of the drag functions expect; nothing else
// needs them. S_OK for the first of the thread, S_FALSE for nested ones.
HResult OleInitialize(void* reserved);
void OleUninitialize();

// Owner thread of the window. The target receives the drags over the window
// and its children that have no target of their own; one reference is kept
// until RevokeDragDrop. E_INVALIDARG for a null target,
// DRAGDROP_E_INVALIDHWND when the window is not the caller's,
// DRAGDROP_E_ALREADYREGISTERED when it has a target already.
HResult RegisterDragDrop(WindowHandle window, IDropTarget* target);
// DRAGDROP_E_NOTREGISTERED when the window has no target; the target's
// reference is released.
HResult RevokeDragDrop(WindowHandle window);

// The target that receives a drag at a screen point: the one of the topmost
// window under it, else of its nearest ancestor; only windows of the calling
// thread count. No reference added; `window` (when given) gets the window
// the target is registered on. Null when none.
IDropTarget* DropTargetAt(Point screen, WindowHandle* window = nullptr);

// Runs the drag until the source drops or cancels: a modal loop on the
// calling thread, which takes the pointer capture (the capture's window,
// else the one under the pointer, else the focus) and consumes pointer and
// key messages while it dispatches every other message. Each pointer or key
// change asks the source (QueryContinueDrag; Escape pressed, the MK_ state),
// moves between targets (DragLeave, DragEnter, DragOver) and reports the
// target's effect to the source (GiveFeedback). Over none of our windows the
// back end's IForeignDrag carries the drag to other programs.
//
// DRAGDROP_S_DROP with the performed effect in `*effect`, or
// DRAGDROP_S_CANCEL (effect 0): on Escape, on the source's wish, when the
// target under the pointer took no effect, or when a quit message comes
// (posted again for the outer loop). E_INVALIDARG for null arguments;
// E_UNEXPECTED when the thread already runs a drag.
HResult DoDragDrop(IDataObject* data, IDropSource* source, std::uint32_t okEffects, std::uint32_t* effect);

// True while the calling thread runs DoDragDrop.
bool IsInDragLoop();

} // namespace Platform::Windowing
