/*
 * Shows a text through a drawer, in the colour stored for the current push state. A state change
 * runs ApplyStateColor through a command, and the drawer's redraw and size events are routed to
 * handlers of this class in the same way.
 */
#include "Orvex/DataModel/GUIWidgets/CTextControlGraphics.h"

#include "Orvex/DataModel/GUIWidgets/CPushableWidgetState.h"

namespace Orvex::DataModel::GUIWidgets
{

CTextControlGraphics::CTextControlGraphics(const Core::TIConstValue<const char*>& text, CPushableWidgetState& state,
                                           bool autoSize)
    : m_drawer(text, autoSize), m_state(state), m_redrawCommand(this, &CTextControlGraphics::OnDrawerRedraw),
      m_sizeCommand(this, &CTextControlGraphics::OnDrawerSize),
      m_stateCommand(this, &CTextControlGraphics::ApplyStateColor)
{
    m_drawer.GetRedrawEvent().Connect(m_redrawCommand);
    m_drawer.GetSizeChangedEvent().Connect(m_sizeCommand);
    m_state.GetValueChangedEvent().Connect(m_stateCommand);
    // The events report only later changes, so the drawer's present size and the colour of the
    // present state are taken over by hand.
    C2DGraphicsBase::SetSize(m_drawer.GetSize());
    ApplyStateColor();
}

CTextControlGraphics::~CTextControlGraphics()
{
    m_drawer.GetRedrawEvent().DisconnectAll(&m_redrawCommand);
    m_drawer.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    m_state.GetValueChangedEvent().DisconnectAll(&m_stateCommand);
}

void CTextControlGraphics::SetStateTextColor(std::int32_t state, const Core::CRGBColor& color)
{
    // The range is tested first, so a bad state never indexes the array; an equal colour returns
    // without touching the drawer.
    if (state < 0 || state >= kStateCount || m_colors[static_cast<std::size_t>(state)] == color)
        return;
    m_colors[static_cast<std::size_t>(state)] = color;
    // This runs whichever state's colour was changed; for a state not shown now, the drawer just
    // receives its current colour again.
    ApplyStateColor();
}

Core::CRGBColor CTextControlGraphics::GetStateTextColor(std::int32_t state) const
{
    return state >= 0 && state < kStateCount ? m_colors[static_cast<std::size_t>(state)] : Core::CRGBColor{};
}

void CTextControlGraphics::ApplyStateColor()
{
    m_drawer.SetTextColor(GetStateTextColor(m_state.GetValue()));
}

void CTextControlGraphics::SetSize(const Core::C2DSize& size)
{
    m_drawer.SetSize(size);
    // The call names the base class because a plain SetSize would enter this method again.
    C2DGraphicsBase::SetSize(size);
}

} // namespace Orvex::DataModel::GUIWidgets
