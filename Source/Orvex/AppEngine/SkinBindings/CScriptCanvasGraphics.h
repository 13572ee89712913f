#pragma once

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"

#include <memory>

namespace Orvex::Core
{
class ICommand;
} // namespace Orvex::Core

namespace Orvex::Graphics
{
class IFont;
} // namespace Orvex::Graphics

namespace Orvex::AppEngine
{

// The graphics of a CANVAS: each draw runs the element's render script on
// the surface, made the scripts' current drawing surface for the run, with
// the element's font and text colour selected and the surface scaled by the
// pixel scale, so that the script draws in skin units. GUI thread.
class CScriptCanvasGraphics final : public Graphics::C2DGraphicsBase, public Core::IDisconnect
{
public:
    // The render command belongs to the model's script engine and must
    // outlive the graphics or be disconnected first.
    CScriptCanvasGraphics(Core::ICommand* render, bool hitTestable);
    ~CScriptCanvasGraphics() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    // Everywhere or nowhere, as the element says.
    bool HitTest(const Core::C2DPoint&) override { return m_hitTestable; }
    // Stores nothing: true tells the host the script applies the opacity
    // itself, so the host does not fade the canvas.
    bool SetOpacity(double) override { return m_scriptHandlesOpacity; }
    bool IsTransparent() override { return m_transparent; }
    // Forgets the render command: later draws paint nothing.
    void Disconnect() override { m_render = nullptr; }

    void SetScriptHandlesOpacity(bool handles) { m_scriptHandlesOpacity = handles; }
    void SetTransparent(bool transparent) { m_transparent = transparent; }
    void SetScale(double scale) { m_scale = scale; }
    // Each asks for a redraw; the font is copied (null: none).
    void SetTextColor(const Core::CRGBColor& color);
    void SetFont(const Graphics::IFont* font);

private:
    Core::ICommand* m_render;
    std::unique_ptr<Graphics::IFont> m_font;
    Core::CRGBColor m_textColor;
    double m_scale = 1.0;
    bool m_hitTestable;
    bool m_scriptHandlesOpacity = false;
    bool m_transparent = true;
};

} // namespace Orvex::AppEngine
