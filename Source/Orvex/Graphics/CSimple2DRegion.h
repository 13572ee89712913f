#pragma once

#include "Orvex/Graphics/ISimple2DRegion.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

// A region over a native region handle, deleted with it when owned.
class CSimple2DRegion : public ISimple2DRegion
{
public:
    // From (x, y) to (x + width, y + height).
    explicit CSimple2DRegion(const Orvex::Core::C2DRectangle& rectangle);
    CSimple2DRegion(const CSimple2DRegion&) = delete;
    CSimple2DRegion& operator=(const CSimple2DRegion&) = delete;
    ~CSimple2DRegion() override;

    Orvex::Core::C2DRectangle GetBoundingBox() const override;
    bool IsEmpty() const override;
    ISimple2DRegion* Clone() const override;
    void IntersectWith(const Orvex::Core::C2DRectangle& rectangle) override;
    void Offset(const Orvex::Core::C2DVector& offset) override;
    Orvex::Core::C2DRectangle GetIntersectionBounds(const Orvex::Core::C2DRectangle& rectangle) const override;

    NativeRegion GetNativeRegion() const { return m_region; }

private:
    NativeRegion m_region;
    bool m_owned = true;
};

} // namespace Orvex::Graphics
