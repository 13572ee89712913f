#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/DataModel/GUIWidgets/CInactiveWidgetState.h"
#include "Orvex/DataModel/GUIWidgets/CMultiBitmapLinearDrawer.h"
#include "Orvex/GUI/IWidgetBase.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CMultiImageDrawer.h"

#include <cstdint>

namespace Orvex::DataModel::Controls
{
class IParamViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

// The picture of a linear meter or slider: a bar (the plain and the filled
// bar image, filled from the value-0 end up to the value) and a thumb image
// on the value. It owns the geometry: where the bar and the thumb sit for a
// value, the size that shows the thumb whole at both ends, and what must be
// redrawn when the value, the reversal or the watched state changes. Each
// catalog holds ImagesCount entries; the watched state value picks the
// entry (GetImageIndex). The margin before lies at the value-0 end (left, or
// bottom when vertical), the margin after at the value-1 end. Lengths are
// pixels. The viewer and the state value are not owned and outlive the
// graphics. GUI thread only; a value change allocates nothing.
template <typename TState, int ImagesCount, typename TWidgetState>
class TGUISkinParamLinearMeterGraphics : public Graphics::C2DGraphicsBase
{
public:
    TGUISkinParamLinearMeterGraphics(const Controls::IParamViewer& binding,
                                     const Core::TIConstValue<TWidgetState>& state);
    ~TGUISkinParamLinearMeterGraphics() override;

    // The catalog entry of a state: the state itself, the last entry for
    // states beyond it (so a two-entry meter shows entry 1 for every state
    // but disabled).
    virtual TState GetImageIndex(TWidgetState state) const;

    void Draw(Graphics::IDrawSurface& surface) override;
    // The bar (pixel-accurate through its masks) or else the thumb.
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double) override { return false; }
    // Stores the size, then gives the bar the length that leaves room for
    // the thumb's overhangs (not below 0), its size across kept.
    void SetSize(const Core::C2DSize& size) override;
    // The bar is, or the thumb overhangs it (the space beside the bar shows
    // what lies behind).
    bool IsTransparent() override;

    // The size that shows the bar and the whole thumb at every value.
    Core::C2DSize GetPreferredSize() const;
    // The bar's top-left corner in the graphics.
    Core::C2DPoint GetBarOrigin() const;
    // The thumb's top-left corner in the graphics for the bar's fill.
    Core::C2DPoint GetThumbPosition() const;
    Core::C2DRectangle GetThumbRectangle() const { return Core::C2DRectangle(GetThumbPosition(), GetThumbSize()); }
    Core::C2DRectangle GetBarRectangle() const { return Core::C2DRectangle(GetBarOrigin(), m_bar.GetSize()); }
    // The thumb image hit at a point of the graphics.
    bool HitTestThumb(const Core::C2DPoint& point);
    // The bar's length along minus both margins: the pixels the thumb's
    // centre travels over (0 or less when the margins fill the bar).
    std::int32_t GetActiveLength() const;

    // Horizontal fills left to right, vertical bottom to top (the default).
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_bar.IsHorizontal(); }
    void SetMargins(std::int32_t before, std::int32_t after);
    std::int32_t GetMarginBefore() const { return m_bar.GetStartMargin(); }
    std::int32_t GetMarginAfter() const { return m_bar.GetEndMargin(); }
    // The point of the bar image that lines up with the thumb's centre across
    // the bar, and the point of the thumb image placed on the value; -1 in a
    // coordinate is half the image in that direction.
    void SetBarCenter(const Core::C2DPoint& centre);
    Core::C2DPoint GetBarCenter() const { return m_barCenter; }
    void SetThumbCenter(const Core::C2DPoint& centre);
    Core::C2DPoint GetThumbCenter() const { return m_thumbCenter; }

    // The owner puts the pictures in (entries indexed by GetImageIndex).
    Graphics::CDynamicImageCatalog& GetBarImages() { return m_bar.GetOffImages(); }
    Graphics::CDynamicImageCatalog& GetFilledBarImages() { return m_bar.GetOnImages(); }
    Graphics::CDynamicImageCatalog& GetThumbImages() { return m_thumb.GetCatalog(); }
    // Once the pictures are in: the bar and the thumb take the size of their
    // largest picture and the graphics its preferred size.
    void FitToImages();
    CMultiBitmapLinearDrawer& GetBar() { return m_bar; }
    const CMultiBitmapLinearDrawer& GetBar() const { return m_bar; }
    const Graphics::CMultiImageDrawer& GetThumb() const { return m_thumb; }

    // The binding's position or reversal changed: the old and the new thumb
    // and the part of the bar whose fill changed are redrawn (the whole bar
    // when the reversal changed).
    void UpdatePosition();
    // The watched state changed: pictures of its entry, thumb and bar redrawn.
    void UpdateImages();

private:
    struct Centres
    {
        Core::C2DPoint bar;
        Core::C2DPoint thumb;
    };
    // Overhangs of the thumb at the value-0 and the value-1 end.
    struct Overhangs
    {
        std::int32_t atStart = 0;
        std::int32_t atEnd = 0;
    };

    Core::C2DSize GetThumbSize() const { return m_thumb.GetMaxImageSize(); }
    Centres GetCentres() const;
    Overhangs GetOverhangs() const;
    void OnBarRedraw(const Core::C2DRectangle& rectangle);
    void OnThumbRedraw(const Core::C2DRectangle& rectangle);
    void RequestRedrawIfAny(const Core::C2DRectangle& rectangle);

    Core::C2DPoint m_barCenter{-1, -1};
    Core::C2DPoint m_thumbCenter{-1, -1};
    CMultiBitmapLinearDrawer m_bar;
    Graphics::CMultiImageDrawer m_thumb;
    const Controls::IParamViewer& m_binding;
    const Core::TIConstValue<TWidgetState>& m_state;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_positionCommand;
    Core::TCommand<TGUISkinParamLinearMeterGraphics> m_stateCommand;
    Core::TArgCommand<TGUISkinParamLinearMeterGraphics, const Core::C2DRectangle&> m_barRedraw;
    Core::TArgCommand<TGUISkinParamLinearMeterGraphics, const Core::C2DRectangle&> m_thumbRedraw;
    // While the graphics itself says what to redraw, the drawers' own
    // whole-area requests are dropped.
    bool m_redrawsOwnRequests = false;
};

using CGUIImageParamLinearMeterGraphics =
    TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState>;
using CSkinParamLinearSliderGraphics =
    TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4, GUI::IWidgetBase::EWidgetState>;

extern template class TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, 2, GUI::IWidgetBase::EWidgetState>;
extern template class TGUISkinParamLinearMeterGraphics<GUI::IWidgetBase::EWidgetState, 4,
                                                       GUI::IWidgetBase::EWidgetState>;

} // namespace Orvex::DataModel::GUIWidgets
