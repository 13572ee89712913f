#pragma once

namespace Orvex::Graphics
{
class IGraphicResourcesManager;
}

namespace Orvex::GUI
{

class ICursor;

// What a skin asks for its resources: its picture cache and cursors by file.
class IResourcesManager
{
public:
    virtual ~IResourcesManager() = default;
    // The manager's own picture cache (not a new reference).
    virtual Graphics::IGraphicResourcesManager* GetGraphicResourcesManager() = 0;
    // A new cursor that the caller owns, or null.
    virtual ICursor* GetCursor(const char* name) = 0;
    virtual void ClearCache(bool all) = 0;
    virtual void PurgeCache() = 0;
};

} // namespace Orvex::GUI
