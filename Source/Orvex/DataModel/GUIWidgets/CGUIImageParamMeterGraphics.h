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

class CInactiveWidgetState;

// A meter's picture: one frame of a film strip, chosen by the viewer's
// position rounded to the nearest of the frames, from the normal strip
// while the widget is enabled and from the disabled strip (the normal one
// when none was given) while it is not. Redraws only when the frame or the
// strip changes. The viewer and state are not owned and outlive the
// graphics. GUI thread only.
class CGUIImageParamMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    CGUIImageParamMeterGraphics(Controls::IParamViewer& viewer, CInactiveWidgetState& state);
    ~CGUIImageParamMeterGraphics() override;

    // Frames per strip, also the viewer's positions count; a count below 1
    // is one frame.
    void SetImagesCount(std::int32_t count);
    std::int32_t GetImagesCount() const { return m_imagesCount; }
    // True (the default) stacks the frames top to bottom.
    void SetVerticalStrip(bool vertical) { m_drawer.SetVertical(vertical); }
    // The strips; without a disabled strip the normal one shows in both
    // states.
    void SetNormalStrip(const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetDisabledStrip(const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    // One frame of the largest strip.
    void UpdateSize();
    void Refresh();
    const Graphics::CMultiFilmStripDrawer& GetDrawer() const { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_drawer.IsTransparent(); }
    void SetSize(const Core::C2DSize& size) override;

private:
    void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { RequestRedraw(rectangle); }

    Controls::IParamViewer& m_viewer;
    CInactiveWidgetState& m_state;
    Graphics::CMultiFilmStripDrawer m_drawer;
    std::int32_t m_imagesCount = 2;
    bool m_hasDisabledStrip = false;
    Core::TCommand<CGUIImageParamMeterGraphics> m_refreshCommand;
    Core::TArgCommand<CGUIImageParamMeterGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};

} // namespace Orvex::DataModel::GUIWidgets
