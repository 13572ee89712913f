/*
 * Routes one drag at a time from a host window to a source inside a tree of light widgets.
 * BeginDrag picks the source by position and keeps it with its widget and origin; the data, image
 * and feedback calls then go to that stored source without a new search. EndDrag, a refused
 * BeginDrag and the removal of the widget clear it, after which these calls answer null, false or
 * do nothing.
 */
#include "Orvex/GUI/CLightWidgetAdapterDragSource.h"

#include "Orvex/GUI/CTranslatedMouseEvent.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/LightWidgetDragDropSearch.h"

namespace Orvex::GUI
{
namespace
{

Private::LightWidgetHit<IDragDropSource> FindDragSourceAt(ILightWidget& root, const Core::C2DPoint& point)
{
    return Private::FindLightWidgetObjectAt<IDragDropSource>(
        root, point, [](ILightWidget& widget, const Core::C2DPoint& local) { return widget.QueryDragSource(local); });
}

} // namespace

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDragSource::CreateTypesIterator()
{
    return m_currentSource != nullptr ? m_currentSource->CreateTypesIterator() : nullptr;
}

bool CLightWidgetAdapterDragSource::WriteData(System::IClipboard* target, const char* type)
{
    return m_currentSource != nullptr && m_currentSource->WriteData(target, type);
}

bool CLightWidgetAdapterDragSource::CanStartDrag(const Core::C2DPoint& point)
{
    // Searches afresh and stores nothing, so asking during a running drag leaves its source in
    // place.
    return FindDragSourceAt(m_root, point).object != nullptr;
}

Graphics::ISharedBitmap* CLightWidgetAdapterDragSource::GetDragImage()
{
    return m_currentSource != nullptr ? m_currentSource->GetDragImage() : nullptr;
}

Core::C2DPoint CLightWidgetAdapterDragSource::GetDragImageOffset()
{
    if (m_currentSource == nullptr)
        return m_origin;
    // With the widget's origin at (100, 50) and a source offset of (-5, -5) the result is (95,
    // 45).
    Core::C2DPoint offset = m_origin;
    offset += m_currentSource->GetDragImageOffset();
    return offset;
}

bool CLightWidgetAdapterDragSource::HasType(const char* type)
{
    return m_currentSource != nullptr && m_currentSource->HasType(type);
}

std::int32_t CLightWidgetAdapterDragSource::BeginDrag(const IMouseEvent& event)
{
    const Core::C2DPoint point = event.GetPosition();
    const Private::LightWidgetHit<IDragDropSource> hit = FindDragSourceAt(m_root, point);
    m_currentSource = hit.object;
    m_currentWidget = hit.widget;
    // The hit carries the same point in widget coordinates, so the difference is the widget's
    // origin: a press at (120, 80) that is (20, 30) in the widget gives (100, 50). The event below
    // is shifted by the opposite, (-100, -50).
    m_origin = Core::C2DPoint(point.x - hit.local.x, point.y - hit.local.y);
    if (m_currentSource == nullptr)
        return 0;
    const Private::CTranslatedMouseEvent local(event, Core::C2DVector(hit.local.x - point.x, hit.local.y - point.y));
    const std::int32_t allowed = m_currentSource->BeginDrag(local);
    // A refused drag gets no EndDrag: nothing stays current.
    if (allowed == 0)
    {
        m_currentSource = nullptr;
        m_currentWidget = nullptr;
    }
    return allowed;
}

bool CLightWidgetAdapterDragSource::OnDragFeedback(DragDropOperation operation)
{
    return m_currentSource != nullptr && m_currentSource->OnDragFeedback(operation);
}

void CLightWidgetAdapterDragSource::EndDrag(DragDropOperation operation)
{
    // The members are cleared before the source is called, so code that its EndDrag runs already
    // finds no current drag.
    IDragDropSource* source = m_currentSource;
    m_currentSource = nullptr;
    m_currentWidget = nullptr;
    if (source != nullptr)
        source->EndDrag(operation);
}

void CLightWidgetAdapterDragSource::OnWidgetRemoved(ILightWidget* widget)
{
    if (Private::IsInLightSubtree(m_currentWidget, widget))
    {
        m_currentSource = nullptr;
        m_currentWidget = nullptr;
    }
}

} // namespace Orvex::GUI
