#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

namespace Platform::Windowing
{

class IDataObject;

// A back end's side of drags that cross into or out of other programs
// (IWindowBackend::ForeignDrag). Every call comes on the GUI thread that runs
// the drag loop or owns the window; data objects and drop targets are only
// ever touched there.
class IForeignDrag
{
public:
    virtual ~IForeignDrag() = default;

    // DoDragDrop's loop starts with `data` (one reference kept until
    // EndDrag); `allowed`: DROPEFFECT_ bits.
    virtual void BeginDrag(IDataObject* data, std::uint32_t allowed) = 0;
    // The pointer is at `screen` over none of our windows: offers the drag to
    // another program's window there. Answers the effect that window last
    // said it takes (0 when there is none, or it refuses).
    virtual std::uint32_t Track(Point screen, std::uint32_t keyState) = 0;
    // The pointer left the other program's window (back over ours, or the
    // drag was cancelled).
    virtual void Leave() = 0;
    // The button was released over another program's window: drops there and
    // answers the effect performed, 0 when it refused or did not answer in
    // time (it has then been told the drag left). May wait, bounded.
    virtual std::uint32_t Drop(std::uint32_t keyState) = 0;
    // The loop ends; the data object is let go.
    virtual void EndDrag() = 0;

    // The window's owner thread, on kForeignDropNotice: handles the drag
    // notices other programs sent to the window, calling the registered drop
    // targets (DropTargetAt) and answering the other program.
    virtual void HandleIncoming(WindowHandle window) = 0;
};

} // namespace Platform::Windowing
