/*
 * Keeps one cursor per file path in a locked table and hands out clones of it, beside the picture
 * cache. Clearing or purging goes to the pictures first and then empties the whole cursor table,
 * whatever `all` says.
 */
#include "Orvex/Graphics/GUI/CResourcesManager.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/GUI/CursorFile.h"

namespace Orvex::GUI
{

using CCursorTableLock = Orvex::Core::TScopedLock<Orvex::System::CCriticalSection>;

CResourcesManager::~CResourcesManager()
{
    ClearCache(true);
}

IResourcesManager* CResourcesManager::GetInstance()
{
    static CResourcesManager instance;
    return &instance;
}

ICursor* CResourcesManager::GetCursor(const char* name)
{
    if (name == nullptr || *name == '\0')
        return nullptr;
    CCursorTableLock hold(m_lock);
    auto found = m_cursors.find(name);
    if (found != m_cursors.end())
        return found->second->Clone();
    Platform::Windowing::CursorHandle handle = LoadCursorFromFile(name);
    if (handle == nullptr)
        return nullptr;
    auto* cursor = new CCursor(handle);
    // The table keeps a clone and the caller gets the original, so the count is 2 and dropping the
    // table's entry leaves the caller's cursor usable.
    m_cursors.emplace(name, static_cast<CCursor*>(cursor->Clone()));
    return cursor;
}

void CResourcesManager::DropCursors()
{
    CCursorTableLock hold(m_lock);
    for (auto& entry : m_cursors)
        delete entry.second;
    m_cursors.clear();
}

void CResourcesManager::ClearCache(bool all)
{
    m_graphics.ClearCache(all);
    DropCursors();
}

void CResourcesManager::PurgeCache()
{
    m_graphics.PurgeCache();
    DropCursors();
}

} // namespace Orvex::GUI
