/*
 * Shows the picture that belongs to a widget's current pushable state. A state change runs
 * OnStateChanged, which passes the state's value to the drawer as the picture index. The drawer's
 * redraw requests come back through a forwarder and go out as this object's own.
 */
#include "Orvex/DataModel/GUIWidgets/CPushableImageWidgetGraphics.h"

#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

namespace Orvex::DataModel::GUIWidgets
{

CPushableImageWidgetGraphics::CPushableImageWidgetGraphics(CPushableWidgetState& state)
    : m_state(state), m_imageCommand(this, &CPushableImageWidgetGraphics::OnStateChanged),
      m_redrawForwarder(this, &CPushableImageWidgetGraphics::OnDrawerRedraw)
{
    // The catalog gets its five entries first, so the index set below and the pictures set later
    // have a place to refer to.
    m_drawer.GetCatalog().SetCount(kStateCount);
    m_state.GetValueChangedEvent().Connect(m_imageCommand);
    m_drawer.GetRedrawEvent().Connect(m_redrawForwarder);
    // The event tells only of later changes, so the starting state is read here once.
    m_drawer.SetImageIndex(m_state.GetValue());
}

CPushableImageWidgetGraphics::~CPushableImageWidgetGraphics()
{
    // The state outlives this object, so its event must drop the command before that member is
    // destroyed.
    m_state.GetValueChangedEvent().DisconnectAll(&m_imageCommand);
    m_drawer.GetRedrawEvent().DisconnectAll(&m_redrawForwarder);
}

void CPushableImageWidgetGraphics::SetImage(int index, const Graphics::ISharedBitmap& image,
                                            const Graphics::ISharedBitmap* mask)
{
    if (IsStateIndex(index))
        m_drawer.GetCatalog().SetNormalImage(index, image, mask);
}

void CPushableImageWidgetGraphics::SetAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                                 const Graphics::ISharedBitmap* mask, std::uint8_t alpha)
{
    if (IsStateIndex(index))
        m_drawer.GetCatalog().SetAlphaImage(index, image, mask, alpha);
}

void CPushableImageWidgetGraphics::UpdateSize()
{
    m_drawer.UpdateSize();
    // Reads the drawer's size after the drawer has measured its pictures; in the other order this
    // object would take the previous size.
    SetSize(m_drawer.GetSize());
}

void CPushableImageWidgetGraphics::OnStateChanged()
{
    m_drawer.SetImageIndex(m_state.GetValue());
}

} // namespace Orvex::DataModel::GUIWidgets
