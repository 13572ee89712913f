/*
 * Brackets each drag visit to the widget in one model capture. DragEnter opens it, and a refusal,
 * a leave or a drop closes it through EndVisit.
 */
#include "Orvex/AppEngine/SkinBindings/CModelDropTargetCapture.h"

namespace Orvex::AppEngine
{

GUI::DragDropOperation CModelDropTargetCapture::DragEnter(System::IClipboard* data, const GUI::IMouseEvent* event,
                                                          std::int32_t allowed)
{
    // A second enter without a leave between them keeps the one capture.
    if (!IsCaptured())
        BeginCapture();
    const GUI::DragDropOperation operation = CDragDropTargetBase::DragEnter(data, event, allowed);
    if (operation == GUI::kDragDropNone)
        EndVisit();
    return operation;
}

void CModelDropTargetCapture::DragLeave()
{
    CDragDropTargetBase::DragLeave();
    EndVisit();
}

GUI::DragDropOperation CModelDropTargetCapture::Drop(System::IClipboard* data, const GUI::IMouseEvent* event,
                                                     std::int32_t allowed)
{
    // The data is received while the capture is still open, so the changes to the model fall
    // inside it.
    const GUI::DragDropOperation operation = CDragDropTargetBase::Drop(data, event, allowed);
    EndVisit();
    return operation;
}

// The check lets a leave or drop arrive after a refused enter, when the capture has already ended.
void CModelDropTargetCapture::EndVisit()
{
    if (IsCaptured())
        EndCapture();
}

} // namespace Orvex::AppEngine
