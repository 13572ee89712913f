#pragma once

#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/GUI/CDragDropSourceBase.h"

#include <cstdint>
#include <memory>

namespace Orvex::Graphics
{
class I2DGraphics;
class ISharedBitmap;
} // namespace Orvex::Graphics

namespace Orvex::AppEngine
{

// A widget's drag source of model objects that the model sees as one capture
// per drag: the capture begins with the drag (and ends at once when the drag
// is refused) and ends after the drag, once the move clean-ups have run. GUI
// thread; the drag loop calls it from inside the thread's message handling.
class CModelDragSourceCapture final : public GUI::CDragDropSourceBase, public Core::CCapture
{
public:
    CModelDragSourceCapture();
    ~CModelDragSourceCapture() override;

    // The operations a "drag_operations" text allows: ';'-separated words,
    // trimmed, any case, "copy" (1), "move" (2) and "link" (4) OR-ed; other
    // words add nothing. Null or empty is 0.
    static std::int32_t ParseOperations(const char* text);

    // What a drag shows: the graphics (not owned, outliving this source;
    // null: nothing) is drawn into the drag image as each drag begins, so
    // the image is the widget as it looks then.
    void SetDragGraphics(Graphics::I2DGraphics* graphics) { m_dragGraphics = graphics; }
    Graphics::I2DGraphics* GetDragGraphics() const { return m_dragGraphics; }

    std::int32_t BeginDrag(const GUI::IMouseEvent& event) override;
    void EndDrag(GUI::DragDropOperation operation) override;

private:
    void MakeDragImage();

    Graphics::I2DGraphics* m_dragGraphics = nullptr;
    std::unique_ptr<Graphics::ISharedBitmap> m_dragImage;
};

} // namespace Orvex::AppEngine
