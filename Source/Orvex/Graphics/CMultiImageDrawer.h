#pragma once

#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CImageCatalog.h"

namespace Orvex::Graphics
{

// One picture of a catalog, chosen by an index (a control's state), drawn
// unscaled from the top left and clipped to the drawer's size. An index
// outside the catalog or an empty entry draws nothing, is transparent and
// hits nothing. GUI thread.
class CMultiImageDrawer : public C2DGraphicsBase
{
public:
    CMultiImageDrawer() = default;

    // The owner sets the number of entries and puts the pictures in.
    CDynamicImageCatalog& GetCatalog() { return m_catalog; }
    const CDynamicImageCatalog& GetCatalog() const { return m_catalog; }
    // Redraws the whole area only when the index changes; it may lie
    // outside the catalog.
    void SetImageIndex(int index);
    int GetImageIndex() const { return m_imageIndex; }
    // The largest width and the largest height over every entry, taken
    // separately.
    Core::C2DSize GetMaxImageSize() const { return m_catalog.GetMaxImageSize(); }
    // Sizes the drawer to GetMaxImageSize.
    void UpdateSize();
    double GetOpacity() const { return m_opacity; }

    void Draw(IDrawSurface& surface) override;
    // Only inside the drawn area, through the entry's mouse mask if it has one.
    bool HitTest(const Core::C2DPoint& point) override;
    // Kept between 0 and 1 (NaN reads as 1); asks for no redraw: the owner
    // redraws what its opacity change affects.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

private:
    CDynamicImageCatalog m_catalog;
    int m_imageIndex = 0;
    double m_opacity = 1.0;
};

} // namespace Orvex::Graphics
