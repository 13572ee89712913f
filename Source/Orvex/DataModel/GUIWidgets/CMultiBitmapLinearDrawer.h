#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CImageCatalog.h"

#include <array>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

// The bar of a linear meter or slider: an off list (the empty bar) and an on
// list (the full bar) of pictures, one entry per state. The area is cut along
// the bar into a start cap, the filled run, the empty run and an end cap;
// each band copies the same place of the off or the on picture, so the on
// picture shows from the start side up to the position. Vertical bars start
// at the bottom, horizontal ones at the left. Reverse swaps the two lists in
// every band. When the caps do not fit in the size there is no bar: nothing
// is drawn or hit. GUI thread only; drawing allocates nothing.
class CMultiBitmapLinearDrawer : public Graphics::C2DGraphicsBase
{
public:
    CMultiBitmapLinearDrawer() = default;

    void Draw(Graphics::IDrawSurface& surface) override;
    // Asks the list that the band under the point is drawn from, at the
    // picture pixel drawn there; outside every band nothing is hit.
    bool HitTest(const Core::C2DPoint& point) override;
    // Kept between 0 and 1 (NaN reads as 1); asks for no redraw.
    bool SetOpacity(double opacity) override;
    // A missing entry counts as transparent.
    bool IsTransparent() override;

    // Each setter redraws the whole area only when the value changes.
    // The position is kept between 0 and 1; NaN reads as 0.
    void SetPosition(float position);
    float GetPosition() const { return m_position; }
    void SetImageIndex(std::int32_t index);
    std::int32_t GetImageIndex() const { return m_imageIndex; }
    void SetReverse(bool reverse);
    bool IsReverse() const { return m_reverse; }
    void SetHorizontal(bool horizontal);
    bool IsHorizontal() const { return m_horizontal; }
    // Pixels of the cap at the bottom (vertical) or left (horizontal) end.
    void SetStartMargin(std::int32_t margin);
    std::int32_t GetStartMargin() const { return m_startMargin; }
    void SetEndMargin(std::int32_t margin);
    std::int32_t GetEndMargin() const { return m_endMargin; }
    double GetOpacity() const { return m_opacity; }

    // The owner sets the number of entries and puts the pictures in.
    Graphics::CDynamicImageCatalog& GetOffImages() { return m_offImages; }
    Graphics::CDynamicImageCatalog& GetOnImages() { return m_onImages; }
    // The largest width and the largest height over every entry of both lists.
    Core::C2DSize GetMaxImageSize() const;
    void FitSizeToImages();
    // The bounding box of what the on list draws at the current position
    // (reverse applied): what changes when the position moves.
    Core::C2DRectangle GetFilledRectangle() const;

private:
    struct Band
    {
        Core::C2DRectangle area;
        bool on = false;
        // Added to the area's x in the picture.
        std::int32_t sourceShift = 0;
    };
    using Bands = std::array<Band, 4>;

    // The four bands in drawing order, with reverse applied.
    Bands GetBands() const;
    Graphics::CDynamicImageCatalog& ListOf(const Band& band) { return band.on ? m_onImages : m_offImages; }

    Graphics::CDynamicImageCatalog m_offImages;
    Graphics::CDynamicImageCatalog m_onImages;
    float m_position = 0.0f;
    std::int32_t m_imageIndex = 0;
    bool m_reverse = false;
    bool m_horizontal = false;
    std::int32_t m_startMargin = 0;
    std::int32_t m_endMargin = 0;
    double m_opacity = 1.0;
};

} // namespace Orvex::DataModel::GUIWidgets
