#pragma once

#include "Orvex/Graphics/CGraphicResourcesManagerProxy.h"
#include "Orvex/Graphics/GUI/IResourcesManager.h"

namespace Orvex::GUI
{

// A skin host's resources over the process-wide ones: a picture cache proxy
// of its own; cursors come from the target. The target must outlive it.
class CResourcesManagerProxy : public IResourcesManager
{
public:
    explicit CResourcesManagerProxy(IResourcesManager* target);
    // The picture proxy clears itself; then the target drops what nobody
    // holds, its cursors too.
    ~CResourcesManagerProxy() override;

    Graphics::IGraphicResourcesManager* GetGraphicResourcesManager() override { return &m_graphics; }
    ICursor* GetCursor(const char* name) override;
    void ClearCache(bool all) override;
    void PurgeCache() override;

private:
    IResourcesManager* m_target;
    Graphics::CGraphicResourcesManagerProxy m_graphics;
};

} // namespace Orvex::GUI
