#pragma once

#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/GUI/CDragDropTargetBase.h"

namespace Orvex::AppEngine
{

// A widget's drop target of model objects that the model sees as one
// capture per visit: a drag entering begins it (ended at once when the
// target refuses the data), leaving or dropping ends it. GUI thread; called
// from inside the drag loop.
class CModelDropTargetCapture final : public GUI::CDragDropTargetBase, public Core::CCapture
{
public:
    GUI::DragDropOperation DragEnter(System::IClipboard* data, const GUI::IMouseEvent* event,
                                     std::int32_t allowed) override;
    void DragLeave() override;
    GUI::DragDropOperation Drop(System::IClipboard* data, const GUI::IMouseEvent* event,
                                std::int32_t allowed) override;

private:
    void EndVisit();
};

} // namespace Orvex::AppEngine
