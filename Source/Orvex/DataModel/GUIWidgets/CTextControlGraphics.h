#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CTextDrawer.h"

#include <array>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// A text whose colour follows a pushable state: one colour per state (all
// black at first), the current state's applied to the text drawer on every
// state change. The drawer's redraws and, with auto size, its size pass on
// as the graphics' own. The text source and state are not owned and outlive
// the graphics. GUI thread only.
class CTextControlGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kStateCount = 5;

    CTextControlGraphics(const Core::TIConstValue<const char*>& text, CPushableWidgetState& state, bool autoSize);
    ~CTextControlGraphics() override;

    // A state outside 0..4 is ignored; an unchanged colour does nothing.
    void SetStateTextColor(std::int32_t state, const Core::CRGBColor& color);
    Core::CRGBColor GetStateTextColor(std::int32_t state) const;
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_drawer.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

private:
    void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { RequestRedraw(rectangle); }
    void OnDrawerSize() { C2DGraphicsBase::SetSize(m_drawer.GetSize()); }
    void ApplyStateColor();

    Graphics::CTextDrawer m_drawer;
    std::array<Core::CRGBColor, kStateCount> m_colors{};
    CPushableWidgetState& m_state;
    Core::TArgCommand<CTextControlGraphics, const Core::C2DRectangle&> m_redrawCommand;
    Core::TCommand<CTextControlGraphics> m_sizeCommand;
    Core::TCommand<CTextControlGraphics> m_stateCommand;
};

} // namespace Orvex::DataModel::GUIWidgets
