#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"

#include <vector>

namespace Orvex::Graphics
{

class CImageElement;
class IDrawSurface;
class ISharedBitmap;

// The numbered pictures of one control (one per state), owned. An index out
// of range or an empty entry draws nothing, has no size, hits nothing and
// counts as transparent. GUI thread.
class CImageCatalog
{
public:
    explicit CImageCatalog(int count);
    CImageCatalog(const CImageCatalog&) = delete;
    CImageCatalog& operator=(const CImageCatalog&) = delete;
    virtual ~CImageCatalog();

    int GetCount() const { return static_cast<int>(m_elements.size()); }
    // The entry's picture, not a new reference; null for an empty entry.
    const ISharedBitmap* GetImage(int index) const;
    Core::C2DSize GetImageSize(int index) const;
    // The largest width and the largest height over every entry, taken
    // separately (an empty entry counts as 0 x 0).
    Core::C2DSize GetMaxImageSize() const;
    // Through the mouse mask (its luminance above the threshold), else the
    // picture's rectangle; the point is taken relative to the origin.
    bool HitTest(int index, const Core::C2DPoint& point, float threshold, const Core::C2DPoint& origin) const;
    bool HasAlpha(int index) const;
    // Both entries hold pictures over the same native bitmap.
    bool IsSameImage(int index1, int index2) const;
    void SetAlphaImage(int index, const ISharedBitmap& picture, const ISharedBitmap* mouseMask, int opacity);
    void SetNormalImage(int index, const ISharedBitmap& picture, const ISharedBitmap* mouseMask);
    void DrawPart(int index, IDrawSurface& surface, const Core::CDoubleRectangle& source,
                  const Core::CDoublePoint& destination, double opacity);
    void Draw(int index, IDrawSurface& surface, const Core::C2DRectangle& source, const Core::C2DPoint& destination,
              double opacity);
    // The entry repeated over the area from its top-left corner.
    void DrawTiled(int index, IDrawSurface& surface, const Core::C2DRectangle& area, double opacity);

protected:
    CImageElement* GetElement(int index) const;
    void Replace(int index, CImageElement* element);

    std::vector<CImageElement*> m_elements;
};

// A catalog whose number of entries can change.
class CDynamicImageCatalog : public CImageCatalog
{
public:
    CDynamicImageCatalog() : CImageCatalog(0) {}
    // Deletes the entries from `count` on; new entries are empty.
    void SetCount(int count);
};

} // namespace Orvex::Graphics
