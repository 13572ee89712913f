#pragma once

#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/GUI/CDragDropSourceBase.h"

#include <cstdint>

namespace Orvex::AppEngine
{

// A widget's drag source of model objects that the model sees as one capture
// per drag: the capture begins with the drag (and ends at once when the drag
// is refused) and ends after the drag, once the move clean-ups have run. GUI
// thread; the drag loop calls it from inside the thread's message handling.
class CModelDragSourceCapture final : public GUI::CDragDropSourceBase, public Core::CCapture
{
public:
    // The operations a "drag_operations" text allows: ';'-separated words,
    // trimmed, any case, "copy" (1), "move" (2) and "link" (4) OR-ed; other
    // words add nothing. Null or empty is 0.
    static std::int32_t ParseOperations(const char* text);

    std::int32_t BeginDrag(const GUI::IMouseEvent& event) override;
    void EndDrag(GUI::DragDropOperation operation) override;
};

} // namespace Orvex::AppEngine
