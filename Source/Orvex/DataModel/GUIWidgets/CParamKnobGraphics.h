#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CMultiFilmStripDrawer.h"

#include <cstdint>

namespace Orvex::Graphics
{
class ISharedBitmap;
}

namespace Orvex::DataModel::Controls
{
class IParamViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// A knob's picture: one film strip per pushable state (catalog entry i holds
// the strip of state i), the frame chosen by the parameter's position
// rounded to the nearest of the frames. Redraws only when the frame or the
// strip shown changes. The viewer and state are not owned and outlive the
// graphics. GUI thread only.
class CParamKnobGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kStateCount = 5;

    CParamKnobGraphics(Controls::IParamViewer& viewer, CPushableWidgetState& state);
    ~CParamKnobGraphics() override;

    // Frames per strip, also the viewer's positions count; a count below 1
    // is one frame.
    void SetImagesCount(std::int32_t count);
    std::int32_t GetFramesCount() const { return m_framesCount; }
    // True (the default) stacks each strip's frames top to bottom.
    void SetVerticalStrip(bool vertical);
    // An index outside the five states is ignored.
    void SetImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       std::uint8_t alpha);
    void Update();
    // One frame of the largest strip.
    void UpdateSize();
    const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_drawer.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

private:
    void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { RequestRedraw(rectangle); }
    static bool IsStateIndex(int index) { return index >= 0 && index < kStateCount; }

    Controls::IParamViewer& m_viewer;
    CPushableWidgetState& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    std::int32_t m_framesCount = 2;
    Core::TCommand<CParamKnobGraphics> m_updateCommand;
    Core::TArgCommand<CParamKnobGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};

} // namespace Orvex::DataModel::GUIWidgets
