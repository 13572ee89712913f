/*
 * Turns a parameter position and an enabled state into one frame of one of two film strips.
 * Changes of either run Refresh(), which sets the drawer's frame and strip; the drawer's redraw
 * events become this object's redraw requests.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIImageParamMeterGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CInactiveWidgetState.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

CGUIImageParamMeterGraphics::CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state)
    : m_viewer(viewer), m_state(state), m_refreshCommand(this, &CGUIImageParamMeterGraphics::Refresh),
      m_redrawForwarder(this, &CGUIImageParamMeterGraphics::OnDrawerRedraw)
{
    // Entry 0 the disabled strip, entry 1 the normal one: the state's values.
    m_drawer.GetCatalog().SetCount(2);
    m_drawer.SetFramesPerImage(m_imagesCount);
    m_viewer.GetNormalizedValueChangedEvent().Connect(m_refreshCommand);
    m_state.GetValueChangedEvent().Connect(m_refreshCommand);
    m_drawer.GetRedrawEvent().Connect(m_redrawForwarder);
    Refresh();
}

CGUIImageParamMeterGraphics::~CGUIImageParamMeterGraphics()
{
    // The viewer and state outlive this object, so a later change would otherwise reach a
    // destroyed command.
    m_viewer.GetNormalizedValueChangedEvent().DisconnectAll(&m_refreshCommand);
    m_state.GetValueChangedEvent().DisconnectAll(&m_refreshCommand);
    m_drawer.GetRedrawEvent().DisconnectAll(&m_redrawForwarder);
}

void CGUIImageParamMeterGraphics::SetImagesCount(std::int32_t count)
{
    // The count divides the strip: fewer than one frame is one frame.
    m_imagesCount = std::max<std::int32_t>(1, count);
    m_viewer.SetPositionsCount(m_imagesCount);
    m_drawer.SetFramesPerImage(m_imagesCount);
    Refresh();
}

void CGUIImageParamMeterGraphics::SetNormalStrip(const Graphics::ISharedBitmap& image,
                                                 const Graphics::ISharedBitmap* mask)
{
    m_drawer.GetCatalog().SetNormalImage(1, image, mask);
    // Until a disabled strip is given, entry 0 follows the normal one; afterwards a new normal
    // strip leaves it alone, so the two setters work in either order.
    if (!m_hasDisabledStrip)
        m_drawer.GetCatalog().SetNormalImage(0, image, mask);
}

void CGUIImageParamMeterGraphics::SetDisabledStrip(const Graphics::ISharedBitmap& image,
                                                   const Graphics::ISharedBitmap* mask)
{
    m_hasDisabledStrip = true;
    m_drawer.GetCatalog().SetNormalImage(0, image, mask);
}

void CGUIImageParamMeterGraphics::Refresh()
{
    const double position = std::clamp(m_viewer.GetNormalizedValue(), 0.0, 1.0);
    // Adding 0.5 before truncation rounds to the nearest frame: with 5 frames, 0.6 gives 2.4 + 0.5
    // = 2.9, so frame 2, and 1.0 gives the last, frame 4.
    m_drawer.SetFrameIndex(static_cast<int>(position * (m_imagesCount - 1) + 0.5));
    m_drawer.SetImageIndex(m_state.GetValue());
}

void CGUIImageParamMeterGraphics::UpdateSize()
{
    m_drawer.UpdateSize();
    // The base version is called directly, so the size just read from the drawer is not pushed
    // back into it.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CGUIImageParamMeterGraphics::SetSize(const Core::C2DSize& size)
{
    C2DGraphicsBase::SetSize(size);
    m_drawer.SetSize(size);
}

} // namespace Orvex::DataModel::GUIWidgets
