/*
 * Draws a canvas by running a script command against the given surface. Font, colour and scale are
 * applied between a saved and a restored state, so they do not leak into what is drawn next.
 * Changing the font or the text colour requests a redraw.
 */
#include "Orvex/AppEngine/SkinBindings/CScriptCanvasGraphics.h"

#include "Orvex/Core/ICommand.h"
#include "Orvex/Graphics/CurrentDrawSurface.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/IFont.h"

namespace Orvex::AppEngine
{

CScriptCanvasGraphics::CScriptCanvasGraphics(Core::ICommand* render, bool hitTestable)
    : m_render(render), m_hitTestable(hitTestable)
{
}

CScriptCanvasGraphics::~CScriptCanvasGraphics() = default;

void CScriptCanvasGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (m_render == nullptr)
        return;
    surface.SaveState();
    if (m_font != nullptr)
        surface.GetFont().SetFont(m_font.get());
    // Maps colour components from 0..255 to 0..1: 255 becomes 1.0 and 51 becomes 0.2.
    constexpr double kPerStep = 1.0 / 255.0;
    surface.GetSource().SetRGB(m_textColor.red * kPerStep, m_textColor.green * kPerStep,
                               m_textColor.blue * kPerStep);
    surface.GetTransform().Scale(m_scale, m_scale);
    // The one slot the drawing bindings read; a nested canvas puts ours back.
    Graphics::IDrawSurface* previous = Graphics::SetCurrentDrawSurface(&surface);
    // Must run between the two slot changes, as the script finds its surface only through that
    // slot.
    m_render->Execute();
    Graphics::SetCurrentDrawSurface(previous);
    surface.RestoreState();
}

void CScriptCanvasGraphics::SetTextColor(const Core::CRGBColor& color)
{
    m_textColor = color;
    RequestRedraw();
}

void CScriptCanvasGraphics::SetFont(const Graphics::IFont* font)
{
    // The clone is owned here, so the caller may drop its font afterwards.
    m_font.reset(font != nullptr ? font->Clone() : nullptr);
    RequestRedraw();
}

} // namespace Orvex::AppEngine
