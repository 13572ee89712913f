#pragma once

#include "Orvex/Graphics/CGraphicResourcesManager.h"
#include "Orvex/Graphics/GUI/IResourcesManager.h"
#include "Orvex/System/CCriticalSection.h"

#include <string>
#include <unordered_map>

namespace Orvex::GUI
{

class CCursor;

// The process-wide resources: the picture cache and the cursors read from
// files, each file read once while cached. Made on first use and kept until
// the process ends; safe from any thread (the cursor table has its own lock,
// taken after any skin proxy's).
class CResourcesManager : public IResourcesManager
{
public:
    CResourcesManager() = default;
    CResourcesManager(const CResourcesManager&) = delete;
    CResourcesManager& operator=(const CResourcesManager&) = delete;
    ~CResourcesManager() override;

    static IResourcesManager* GetInstance();

    Graphics::IGraphicResourcesManager* GetGraphicResourcesManager() override { return &m_graphics; }
    // A cursor file by path (exact bytes); a failed load is tried again next
    // time.
    ICursor* GetCursor(const char* name) override;
    // The picture cache's ClearCache(all), and every cached cursor goes;
    // cursors handed out stay valid.
    void ClearCache(bool all) override;
    void PurgeCache() override;

private:
    void DropCursors();

    std::unordered_map<std::string, CCursor*> m_cursors;
    Orvex::System::CCriticalSection m_lock;
    Graphics::CGraphicResourcesManager m_graphics;
};

} // namespace Orvex::GUI
