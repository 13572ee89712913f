#pragma once

#include "Orvex/GUI/IDragDropSource.h"

namespace Orvex::GUI
{
class ILightWidget;

// The one drag source a light-widget adapter registers with its window: a
// drag starts on the topmost light widget under the press that has a source
// there, and every call of that drag goes to that widget's source, with
// points in the widget's coordinates. GUI thread.
class CLightWidgetAdapterDragSource final : public IDragDropSource
{
public:
    explicit CLightWidgetAdapterDragSource(ILightWidget& root) : m_root(root) {}
    CLightWidgetAdapterDragSource(const CLightWidgetAdapterDragSource&) = delete;
    CLightWidgetAdapterDragSource& operator=(const CLightWidgetAdapterDragSource&) = delete;

    Containers::IConstValueIterator<const char*>* CreateTypesIterator() override;
    bool WriteData(System::IClipboard* target, const char* type) override;
    bool CanStartDrag(const Core::C2DPoint& point) override;
    Graphics::ISharedBitmap* GetDragImage() override;
    // The image offset of the widget's source, moved by the widget's place
    // in the host.
    Core::C2DPoint GetDragImageOffset() override;
    bool HasType(const char* type) override;
    // 0 when no widget under the event's point has a source that takes the
    // drag; the drag then has no current source.
    std::int32_t BeginDrag(const IMouseEvent& event) override;
    bool OnDragFeedback(DragDropOperation operation) override;
    void EndDrag(DragDropOperation operation) override;

    ILightWidget* GetCurrentWidget() const { return m_currentWidget; }
    // The widget leaves the tree: a drag from it (or from inside it) goes on
    // without its source, which is never called again.
    void OnWidgetRemoved(ILightWidget* widget);

private:
    IDragDropSource* m_currentSource = nullptr;
    ILightWidget* m_currentWidget = nullptr;
    ILightWidget& m_root;
    // The current widget's origin in the host.
    Core::C2DPoint m_origin;
};

} // namespace Orvex::GUI
