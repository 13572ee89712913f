#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CMultiImageDrawer.h"

#include <cstdint>

namespace Orvex::Graphics
{
class ISharedBitmap;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// The graphics of an image control: one picture per pushable state
// (disabled, normal, focused, hovered, pushed, indexed by the state's value),
// the picture of the current state drawn unscaled from the top left. A state
// change redraws only when the picture index changes. The size given by the
// layout is this object's own and never changes what is drawn. The state
// outlives the graphics. GUI thread only.
class CPushableImageWidgetGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kStateCount = 5;

    explicit CPushableImageWidgetGraphics(CPushableWidgetState& state);
    ~CPushableImageWidgetGraphics() override;

    // The picture of a state; an index outside the five states is ignored.
    void SetImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       std::uint8_t alpha);
    // Sizes the pictures' drawer to the largest picture, then this object to
    // the same size.
    void UpdateSize();
    const Graphics::CMultiImageDrawer& GetDrawer() const { return m_drawer; }

    void Draw(Graphics::IDrawSurface& surface) override { m_drawer.Draw(surface); }
    bool HitTest(const Core::C2DPoint& point) override { return m_drawer.HitTest(point); }
    bool SetOpacity(double opacity) override { return m_drawer.SetOpacity(opacity); }
    bool IsTransparent() override { return m_drawer.IsTransparent(); }

private:
    void OnStateChanged();
    void OnDrawerRedraw(const Core::C2DRectangle& rectangle) { RequestRedraw(rectangle); }
    static bool IsStateIndex(int index) { return index >= 0 && index < kStateCount; }

    CPushableWidgetState& m_state;
    Graphics::CMultiImageDrawer m_drawer;
    Core::TCommand<CPushableImageWidgetGraphics> m_imageCommand;
    Core::TArgCommand<CPushableImageWidgetGraphics, const Core::C2DRectangle&> m_redrawForwarder;
};

} // namespace Orvex::DataModel::GUIWidgets
