/*
 * Turns a parameter's position and a widget's pushable state into the picture shown. Both sources
 * fire the same command, which runs Update, and Update sets the drawer's frame and strip. The
 * drawer's redraw requests come back through a forwarder and go out as this object's own.
 */
#include "Orvex/DataModel/GUIWidgets/CParamKnobGraphics.h"

#include "Orvex/DataModel/Controls/IParamViewer.h"
#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

CParamKnobGraphics::CParamKnobGraphics(Controls::IParamViewer& viewer, CPushableWidgetState& state)
    : m_viewer(viewer), m_state(state), m_updateCommand(this, &CParamKnobGraphics::Update),
      m_redrawForwarder(this, &CParamKnobGraphics::OnDrawerRedraw)
{
    m_drawer.GetCatalog().SetCount(kStateCount);
    m_drawer.SetFramesPerImage(m_framesCount);
    m_viewer.GetNormalizedValueChangedEvent().Connect(m_updateCommand);
    m_state.GetValueChangedEvent().Connect(m_updateCommand);
    m_drawer.GetRedrawEvent().Connect(m_redrawForwarder);
    // The events tell only of later changes, so the first frame and strip are set here.
    Update();
}

CParamKnobGraphics::~CParamKnobGraphics()
{
    // The viewer and the state outlive this object, so their events must let go of the commands,
    // which are members and die with it.
    m_viewer.GetNormalizedValueChangedEvent().DisconnectAll(&m_updateCommand);
    m_state.GetValueChangedEvent().DisconnectAll(&m_updateCommand);
    m_drawer.GetRedrawEvent().DisconnectAll(&m_redrawForwarder);
}

void CParamKnobGraphics::SetImagesCount(std::int32_t count)
{
    m_drawer.GetCatalog().SetCount(kStateCount);
    m_viewer.SetPositionsCount(count);
    // The frames count divides the strip: fewer than one frame is one frame.
    m_framesCount = std::max<std::int32_t>(1, count);
    m_drawer.SetFramesPerImage(m_framesCount);
    // The same position falls on another frame once the count changes: 0.5 is frame 2 of 5 but
    // frame 50 of 101.
    Update();
}

void CParamKnobGraphics::SetVerticalStrip(bool vertical)
{
    m_drawer.SetVertical(vertical);
}

void CParamKnobGraphics::SetImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask)
{
    if (IsStateIndex(index))
        m_drawer.GetCatalog().SetNormalImage(index, image, mask);
}

void CParamKnobGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                       const Graphics::ISharedBitmap* mask, std::uint8_t alpha)
{
    if (IsStateIndex(index))
        m_drawer.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CParamKnobGraphics::Update()
{
    const double position = std::clamp(m_viewer.GetNormalizedValue(), 0.0, 1.0);
    // Adding 0.5 before the cast rounds to the nearest frame: with 5 frames, 0.7 gives 3.3 and so
    // frame 3, and 1.0 gives 4.5 and so frame 4, the last.
    m_drawer.SetFrameIndex(static_cast<int>(position * (m_framesCount - 1) + 0.5));
    m_drawer.SetImageIndex(m_state.GetValue());
}

void CParamKnobGraphics::UpdateSize()
{
    m_drawer.UpdateSize();
    // The base is called directly, because this class's own SetSize would hand the drawer its own
    // size back.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
}

void CParamKnobGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    C2DGraphicsBase::SetSize(size);
}

} // namespace Orvex::DataModel::GUIWidgets
