#pragma once

#include "Orvex/Graphics/CGraphicResourcesManagerBase.h"

namespace Orvex::Graphics
{

// The process-wide picture cache: loads files. A bitmap file at another
// scale is made from its cached scale-1 picture; an SVG file (".svg",
// case-sensitive) is rasterised afresh at each scale.
class CGraphicResourcesManager : public CGraphicResourcesManagerBase
{
public:
    CGraphicResourcesManager() = default;
    ~CGraphicResourcesManager() override;

protected:
    ISharedBitmap* LoadMaskBitmap(const CacheKey& key) override;
    ISharedBitmap* LoadAlphaMaskBitmap(const CacheKey& key) override;
    std::pair<ISharedBitmap*, bool> LoadImage(const CacheKey& key) override;
    ISharedBitmap* LoadImageWithMask(const char* name, const char* maskName, double scale, bool* maskMissing,
                                     bool* hasAlpha) override;
};

} // namespace Orvex::Graphics
