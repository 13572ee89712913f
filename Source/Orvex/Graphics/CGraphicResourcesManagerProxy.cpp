/*
 * Answers look-ups from tables of its own, filled on a miss from the target cache. When clearing,
 * it gives up its own entries first and then has the target drop what has become unused, holding
 * its own lock over both steps.
 */
#include "Orvex/Graphics/CGraphicResourcesManagerProxy.h"

#include "Orvex/Graphics/CSharedBitmapProxy.h"

namespace Orvex::Graphics
{

namespace
{

ISharedBitmap* WrapForSkin(ISharedBitmap* answer)
{
    return answer != nullptr ? new CSharedBitmapProxy(answer) : nullptr;
}

} // namespace

CGraphicResourcesManagerProxy::CGraphicResourcesManagerProxy(IGraphicResourcesManager& target) : m_target(target) {}

CGraphicResourcesManagerProxy::~CGraphicResourcesManagerProxy()
{
    // Has to run here, while m_target and this class's ClearCache are still in reach; the base
    // destructor clears only the tables.
    ClearCache(true);
}

void CGraphicResourcesManagerProxy::ClearCache(bool all)
{
    Lock();
    CGraphicResourcesManagerBase::ClearCache(all);
    // Must follow the clearing above, which gives up references that would keep the target's
    // entries in use. The target gets false even when `all` is true, so it keeps what others still
    // hold.
    m_target.ClearCache(false);
    Unlock();
}

void CGraphicResourcesManagerProxy::PurgeCache()
{
    Lock();
    CGraphicResourcesManagerBase::PurgeCache();
    m_target.ClearCache(false);
    Unlock();
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadMaskBitmap(const CacheKey& key)
{
    return WrapForSkin(m_target.GetMaskBitmap(key.name.c_str(), key.scale));
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadAlphaMaskBitmap(const CacheKey& key)
{
    // Shares the process-wide count: it leaves the skin only with the whole
    // cache.
    return m_target.GetAlphaMaskBitmap(key.name.c_str(), key.scale);
}

std::pair<ISharedBitmap*, bool> CGraphicResourcesManagerProxy::LoadImage(const CacheKey& key)
{
    bool hasAlpha = false;
    ISharedBitmap* answer = m_target.GetImage(key.name.c_str(), key.scale, &hasAlpha);
    return {WrapForSkin(answer), hasAlpha};
}

ISharedBitmap* CGraphicResourcesManagerProxy::LoadImageWithMask(const char* name, const char* maskName, double scale,
                                                                bool*, bool* hasAlpha)
{
    return WrapForSkin(m_target.GetImageWithMask(name, maskName, scale, hasAlpha));
}

} // namespace Orvex::Graphics
