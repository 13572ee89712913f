/*
 * Passes cursor requests straight to the target and keeps pictures in a proxy of its own.
 * Clearing, purging and destruction empty that proxy first and then call the target with false, so
 * even a full clear here asks only for a partial one there.
 */
#include "Orvex/Graphics/GUI/CResourcesManagerProxy.h"

namespace Orvex::GUI
{

CResourcesManagerProxy::CResourcesManagerProxy(IResourcesManager* target)
    : m_target(target), m_graphics(*target->GetGraphicResourcesManager())
{
}

CResourcesManagerProxy::~CResourcesManagerProxy()
{
    m_graphics.ClearCache(true);
    m_target->ClearCache(false);
}

ICursor* CResourcesManagerProxy::GetCursor(const char* name)
{
    return m_target->GetCursor(name);
}

void CResourcesManagerProxy::ClearCache(bool all)
{
    m_graphics.ClearCache(all);
    m_target->ClearCache(false);
}

void CResourcesManagerProxy::PurgeCache()
{
    m_graphics.PurgeCache();
    m_target->ClearCache(false);
}

} // namespace Orvex::GUI
