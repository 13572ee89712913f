/*
 * Hands out native fonts by description and counts their users in one table behind one lock. A
 * look-up either adds a reference to a record already filed or makes a font and files it, and each
 * acquire is to be paired with one release.
 */
#include "Orvex/Graphics/CFontManager.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

namespace Orvex::Graphics
{

CFontManager::CFontManager() = default;

// The table holds no reference of its own: each belongs to a font that gives
// it back before the manager goes (the default font is made after it).
CFontManager::~CFontManager() = default;

CFontManager& CFontManager::GetInstance()
{
    static CFontManager manager;
    return manager;
}

NativeFont CFontManager::AcquireFont(const IFontDescription& description)
{
    Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(m_lock);
    const CFontDescription key(description);
    const auto found = m_table.find(key);
    if (found != m_table.end())
    {
        found->second->AddReference();
        return Platform::Raster::AsFont(found->second->handle);
    }
    CFont font(description);
    NativeFont handle = font.Detach();
    m_table.emplace(key, SharedNativeHandle::Create(Platform::Raster::ToObject(handle), true));
    return handle;
}

// Finds the record by value, so the description must still equal the one given to AcquireFont; one
// with no entry is ignored.
void CFontManager::ReleaseFont(const IFontDescription& description)
{
    Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(m_lock);
    const auto found = m_table.find(CFontDescription(description));
    if (found == m_table.end())
        return;
    SharedNativeHandle* record = found->second;
    // The entry goes before the last reference does, so the table never keeps a pointer to a
    // released record.
    if (record->GetReferenceCount() == 1)
        m_table.erase(found);
    record->Release();
}

std::size_t CFontManager::GetEntryCount()
{
    Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> lock(m_lock);
    return m_table.size();
}

} // namespace Orvex::Graphics
