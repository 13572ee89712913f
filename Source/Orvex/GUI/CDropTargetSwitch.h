#pragma once

#include "Orvex/GUI/DragDropOperation.h"

#include <cstdint>

namespace Orvex::System
{
class IClipboard;
}

namespace Orvex::GUI
{
class IDragDropTarget;
class IMouseEvent;

// Hands one drag in turn to the drop targets under the pointer: the target
// left gets DragLeave before the one entered gets DragEnter, the same target
// gets DragOver. The caller finds the target under the pointer (null for
// none) and passes it on every call. GUI thread.
class CDropTargetSwitch
{
public:
    DragDropOperation Enter(IDragDropTarget* target, System::IClipboard* data, const IMouseEvent* event,
                            std::int32_t allowed);
    DragDropOperation Over(IDragDropTarget* target, System::IClipboard* data, const IMouseEvent* event,
                           std::int32_t allowed);
    void Leave();
    // The operation a drop on the target would have. A refusing target is no
    // longer current (it gets no DragLeave: the drop that follows reaches it).
    DragDropOperation QueryDrop(IDragDropTarget* target, System::IClipboard* data, const IMouseEvent* event,
                                std::int32_t allowed);
    // Drops on the target; no target is current afterwards.
    DragDropOperation Drop(IDragDropTarget* target, System::IClipboard* data, const IMouseEvent* event,
                           std::int32_t allowed);

    IDragDropTarget* GetCurrent() const { return m_current; }
    // Forgets the target without calling it: it is being unregistered.
    void Forget(const IDragDropTarget* target);

private:
    void SwitchTo(IDragDropTarget* target);

    IDragDropTarget* m_current = nullptr;
};

} // namespace Orvex::GUI
