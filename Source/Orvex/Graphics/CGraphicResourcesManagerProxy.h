#pragma once

#include "Orvex/Graphics/CGraphicResourcesManagerBase.h"

namespace Orvex::Graphics
{

// A skin's picture cache over the process-wide one: it fills its tables by
// asking the target and wraps each answer (alpha masks excepted) in a proxy
// of its own, so that clearing it drops only this skin's references. Its lock
// is always taken before the target's.
class CGraphicResourcesManagerProxy : public CGraphicResourcesManagerBase
{
public:
    // The target must outlive the proxy.
    explicit CGraphicResourcesManagerProxy(IGraphicResourcesManager& target);
    // Clears everything, then lets the target drop what nobody holds.
    ~CGraphicResourcesManagerProxy() override;

    // Also lets the target drop what no skin holds any more.
    void ClearCache(bool all) override;
    void PurgeCache() override;

protected:
    ISharedBitmap* LoadMaskBitmap(const CacheKey& key) override;
    ISharedBitmap* LoadAlphaMaskBitmap(const CacheKey& key) override;
    std::pair<ISharedBitmap*, bool> LoadImage(const CacheKey& key) override;
    ISharedBitmap* LoadImageWithMask(const char* name, const char* maskName, double scale, bool* maskMissing,
                                     bool* hasAlpha) override;

private:
    IGraphicResourcesManager& m_target;
};

} // namespace Orvex::Graphics
