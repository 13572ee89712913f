/*
 * Turns a left drag into new zooms and offsets. The press stores the start and opens a capture,
 * each drag step updates the outline, and the release computes and writes the new view before the
 * capture is closed. m_dragging ties these steps together, so a release without a started drag
 * writes nothing here. Pixels are mapped to positions through the view as it stood before the
 * writes.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelectorMouseControl.h"

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/DataModel/GUIWidgets/CGUIXYZoomSelector.h"
#include "Orvex/GUI/IMouseEvent.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// Inclusive of both points, whichever way the drag went.
Core::C2DRectangle RectangleBetween(Core::C2DPoint from, Core::C2DPoint to)
{
    Core::C2DRectangle rectangle(from.x, from.y, to.x - from.x + 1, to.y - from.y + 1);
    rectangle.Normalize();
    return rectangle;
}

// The pixels that show the whole range at zoom z with the view shifted by
// s = (z - 1) x offset: a release beyond them selects past the range's end.
int ClampToRange(int at, int length, double zoom, double shift)
{
    // With 101 pixels, zoom 2 and offset 0.5 the shift is 0.5: low is 0.5 - 50, cut to -49, and
    // high is 150. At zoom 1 the limits are 0 and 100, the widget itself.
    const int low = static_cast<int>(0.5 - (length - 1) * shift);
    const int high = static_cast<int>((zoom - shift) * (length - 1) + 0.5);
    return std::min(std::max(low, at), high);
}

// Writes the zoom and answers what the parameter took.
double WriteZoom(Controls::IParamControl& binding, double zoom)
{
    ICaptureParam* const param = binding.GetParam();
    // Without a zoom parameter the requested zoom is answered, so the offset is still computed for
    // it.
    if (param == nullptr)
        return zoom;
    param->SetValue(zoom);
    return param->GetValue();
}

void WriteOffset(Controls::IParamControl& binding, double zoom, double centre)
{
    ICaptureParam* const param = binding.GetParam();
    // At zoom 1 every offset shows the same: it is left alone.
    if (zoom != 1.0 && param != nullptr)
        param->SetValue((zoom * centre - 0.5) / (zoom - 1.0));
}

} // namespace

CGUIXYZoomSelectorMouseControl::CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector)
    : CMouseCoordinatesMouseControl(next, selector.GetSelectorGraphics(), selector.GetX(), selector.GetY()),
      m_selector(selector)
{
}

CGUIXYZoomSelectorMouseControl::ViewBindings CGUIXYZoomSelectorMouseControl::GetViewBindings()
{
    return ViewBindings{&m_selector.GetXZoom(), &m_selector.GetYZoom(), &m_selector.GetXOffset(),
                        &m_selector.GetYOffset()};
}

void CGUIXYZoomSelectorMouseControl::BeginCaptures()
{
    for (Controls::IParamControl* binding : GetViewBindings())
        binding->BeginCapture();
}

void CGUIXYZoomSelectorMouseControl::ResetToDefaults()
{
    for (Controls::IParamControl* binding : GetViewBindings())
        binding->ResetToDefault();
}

void CGUIXYZoomSelectorMouseControl::EndCaptures()
{
    for (Controls::IParamControl* binding : GetViewBindings())
        binding->EndCapture();
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonDown(const GUI::IMouseEvent& event)
{
    if (event.IsKeyDown(m_resetModifier))
    {
        // The capture is opened and closed within the press, and no drag is started that the
        // release would have to finish.
        BeginCaptures();
        ResetToDefaults();
        EndCaptures();
    }
    else
    {
        m_dragging = true;
        m_dragStart = event.GetPosition();
        m_selector.GetSelectorGraphics().SetSelectionRectangle(Core::C2DRectangle(m_dragStart.x, m_dragStart.y, 1, 1));
        BeginCaptures();
    }
    CMouseCoordinatesMouseControl::OnLeftButtonDown(event);
}

bool CGUIXYZoomSelectorMouseControl::OnMouseDrag(const GUI::IMouseEvent& event)
{
    if (m_dragging)
        m_selector.GetSelectorGraphics().SetSelectionRectangle(RectangleBetween(m_dragStart, event.GetPosition()));
    OnMouseMove(event);
    return true;
}

void CGUIXYZoomSelectorMouseControl::OnLeftButtonUp(const GUI::IMouseEvent& event)
{
    if (m_dragging)
    {
        m_dragging = false;
        // The writes must come before EndCaptures to belong to the capture opened by the press.
        ZoomTo(event.GetPosition());
        EndCaptures();
        const Core::C2DPoint at = event.GetPosition();
        m_selector.GetSelectorGraphics().SetSelectionRectangle(Core::C2DRectangle(at.x, at.y, 0, 0));
    }
    CMouseCoordinatesMouseControl::OnLeftButtonUp(event);
}

void CGUIXYZoomSelectorMouseControl::ZoomTo(Core::C2DPoint p)
{
    const Core::C2DSize size = m_selector.GetSelectorGraphics().GetSize();
    const int w = size.width;
    const int h = size.height;
    // w - 1 and h - 1 are divisors below. The caller still ends the capture and hides the
    // selection.
    if (w <= 1 || h <= 1)
        return;
    const double zx = m_selector.GetX().GetZoom();
    const double ox = m_selector.GetX().GetOffset();
    const double zy = m_selector.GetY().GetZoom();
    const double oy = m_selector.GetY().GetOffset();
    // Display positions grow upward while pixel rows grow downward.
    p.x = ClampToRange(p.x, w, zx, (zx - 1.0) * ox);
    // Counted from the top, the shift uses 1 - oy: position 1 is the top row at zoom 1 and moves
    // up as the zoom grows.
    p.y = ClampToRange(p.y, h, zy, (zy - 1.0) * (1.0 - oy));

    const Core::C2DRectangle selection = RectangleBetween(m_dragStart, p);
    m_selector.GetSelectorGraphics().SetSelectionRectangle(selection);

    // In reals: an odd width centres on a half pixel.
    const double cx = (2.0 * selection.x + selection.width) / 2.0;
    const double cy = (2.0 * selection.y + selection.height) / 2.0;
    // Undoes the current view to find the position under the centre. In 101 pixels at zoom 1, a
    // selection at 20 with width 20 has cx = 30 and vx = 0.3.
    const double vx = (cx / (w - 1) + (zx - 1.0) * ox) / zx;
    const double vy = (1.0 - cy / (h - 1) + (zy - 1.0) * oy) / zy;

    // The same selection gives 101 / 20 = 5.05. One pixel or less keeps the zoom, so a plain click
    // in a zoomed view only centres it on the point.
    double nzx = selection.width > 1 ? zx * w / selection.width : zx;
    double nzy = selection.height > 1 ? zy * h / selection.height : zy;
    // The offsets follow the zoom the parameters actually hold.
    nzx = WriteZoom(m_selector.GetXZoom(), nzx);
    nzy = WriteZoom(m_selector.GetYZoom(), nzy);
    WriteOffset(m_selector.GetXOffset(), nzx, vx);
    WriteOffset(m_selector.GetYOffset(), nzy, vy);
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonDown(const GUI::IMouseEvent&)
{
    BeginCaptures();
}

void CGUIXYZoomSelectorMouseControl::OnRightButtonUp(const GUI::IMouseEvent&)
{
    // Defaults are written on release, inside the capture that the right press opened.
    ResetToDefaults();
    EndCaptures();
}

} // namespace Orvex::DataModel::GUIWidgets
