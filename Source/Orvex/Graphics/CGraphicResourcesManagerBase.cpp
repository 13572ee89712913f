/*
 * Keeps two tables of bitmaps, masks and images, keyed by name and scale, with a running byte
 * total for each. A getter looks its key up under the lock and clones the entry; on a miss it
 * calls a loader of the derived class, and Store files a clone while the loaded bitmap itself goes
 * to the caller. The reference count then tells ClearTable which entries are still held elsewhere.
 * Loaders and PurgeCache can enter the lock a second time on the same thread, so it must be
 * re-entrant.
 */
#include "Orvex/Graphics/CGraphicResourcesManagerBase.h"

#include "Orvex/Core/TScopedLock.h"
#include "Orvex/Graphics/CSharedResourceGraphics.h"
#include "Orvex/Graphics/ISharedBitmap.h"

#include <cstring>
#include <functional>

namespace Orvex::Graphics
{

namespace
{

std::uint64_t BitmapBytes(const ISharedBitmap* bitmap)
{
    if (bitmap == nullptr)
        return 0;
    const Orvex::Core::C2DSize size = bitmap->GetSize();
    if (size.width <= 0 || size.height <= 0)
        return 0;
    // Widened to 64 bits before multiplying, so large sizes do not overflow an int. The division
    // rounds down: 10 x 10 at 1 bit counts 100 / 8 = 12 bytes.
    return static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height) *
           static_cast<std::uint64_t>(bitmap->GetBitsPerPixel()) / 8;
}

bool IsEmptyName(const char* name)
{
    return name == nullptr || *name == '\0';
}

using CResourceLock = Orvex::Core::TScopedLock<Orvex::System::CCriticalSection>;

} // namespace

std::size_t CGraphicResourcesManagerBase::KeyHash::operator()(const CacheKey& key) const
{
    // FNV-1a over the name, combined with the scale (-0.0 hashes as 0.0, as
    // the two compare equal).
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : key.name)
    {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    const double scale = key.scale == 0.0 ? 0.0 : key.scale;
    return static_cast<std::size_t>(hash ^ (std::hash<double>()(scale) + 0x9e3779b97f4a7c15ull + (hash << 6) +
                                            (hash >> 2)));
}

CGraphicResourcesManagerBase::~CGraphicResourcesManagerBase()
{
    // Takes no lock. After a derived destructor has run ClearCache(true) both tables are already
    // empty and this finds nothing to free.
    ClearTable(m_maskTable, m_maskBytes, true);
    ClearTable(m_imageTable, m_imageBytes, true);
}

// Files a clone and returns the original, so the table and the caller each have their own object
// to delete. A null load is filed as a null entry and adds no bytes.
ISharedBitmap* CGraphicResourcesManagerBase::Store(Table& table, std::uint64_t& bytes, CacheKey key,
                                                   ISharedBitmap* loaded, bool hasAlpha)
{
    Entry entry;
    entry.value = loaded != nullptr ? loaded->Clone() : nullptr;
    entry.hasAlpha = hasAlpha;
    // When cloning fails nothing is filed: a null entry would pass for a failed load, whereas this
    // way the next request loads again.
    if (loaded != nullptr && entry.value == nullptr)
        return loaded;
    bytes += BitmapBytes(entry.value);
    table[std::move(key)] = entry;
    return loaded;
}

ISharedBitmap* CGraphicResourcesManagerBase::GetMaskBitmap(const char* name, double scale)
{
    if (IsEmptyName(name))
        return nullptr;
    CResourceLock hold(m_lock);
    CacheKey key{name, scale};
    auto found = m_maskTable.find(key);
    if (found != m_maskTable.end())
        return found->second.value != nullptr ? found->second.value->Clone() : nullptr;
    ISharedBitmap* loaded = LoadMaskBitmap(key);
    return Store(m_maskTable, m_maskBytes, std::move(key), loaded, false);
}

ISharedBitmap* CGraphicResourcesManagerBase::GetAlphaMaskBitmap(const char* name, double scale)
{
    if (IsEmptyName(name))
        return nullptr;
    CResourceLock hold(m_lock);
    // Alpha masks share the table with plain masks, and the suffix keeps them apart, as
    // "a.png:alpha" beside "a.png". The loader gets the bare name.
    CacheKey key{std::string(name) + ":alpha", scale};
    auto found = m_maskTable.find(key);
    if (found != m_maskTable.end())
        return found->second.value != nullptr ? found->second.value->Clone() : nullptr;
    ISharedBitmap* loaded = LoadAlphaMaskBitmap(CacheKey{name, scale});
    return Store(m_maskTable, m_maskBytes, std::move(key), loaded, false);
}

ISharedBitmap* CGraphicResourcesManagerBase::GetImage(const char* name, double scale, bool* hasAlpha)
{
    if (hasAlpha != nullptr)
        *hasAlpha = false;
    if (IsEmptyName(name))
        return nullptr;
    CResourceLock hold(m_lock);
    CacheKey key{name, scale};
    auto found = m_imageTable.find(key);
    if (found != m_imageTable.end())
    {
        if (hasAlpha != nullptr)
            *hasAlpha = found->second.hasAlpha;
        return found->second.value != nullptr ? found->second.value->Clone() : nullptr;
    }
    // The loader may add entries to this same table (scale 2.0 of a bitmap file first files scale
    // 1.0), which can invalidate the iterator, so `found` is not used from here on.
    const std::pair<ISharedBitmap*, bool> loaded = LoadImage(key);
    if (hasAlpha != nullptr)
        *hasAlpha = loaded.second;
    return Store(m_imageTable, m_imageBytes, std::move(key), loaded.first, loaded.second);
}

ISharedBitmap* CGraphicResourcesManagerBase::GetImageWithMask(const char* name, const char* maskName, double scale,
                                                              bool* hasAlpha)
{
    // Without a mask name this is a plain picture, cached under its own name alone.
    if (IsEmptyName(maskName))
        return GetImage(name, scale, hasAlpha);
    if (IsEmptyName(name))
        return nullptr;
    CResourceLock hold(m_lock);
    // Both names form one key, such as "a.png<+>b.png", in the same table as the plain pictures.
    CacheKey key{std::string(name) + "<+>" + maskName, scale};
    auto found = m_imageTable.find(key);
    if (found != m_imageTable.end())
    {
        if (found->second.value == nullptr)
            return nullptr;
        if (hasAlpha != nullptr)
            *hasAlpha = found->second.hasAlpha;
        return found->second.value->Clone();
    }
    bool maskMissing = false;
    bool loadedAlpha = false;
    ISharedBitmap* loaded = LoadImageWithMask(name, maskName, scale, &maskMissing, &loadedAlpha);
    if (hasAlpha != nullptr)
        *hasAlpha = loadedAlpha;
    // A missing mask is tried again next time.
    if (maskMissing)
        return loaded;
    return Store(m_imageTable, m_imageBytes, std::move(key), loaded, loadedAlpha);
}

I2DGraphics* CGraphicResourcesManagerBase::CreateMaskGraphics(const char* name, double scale, double deviceScale)
{
    // The look-up uses the product, so scale 1.5 with deviceScale 2.0 asks for 3.0, while the
    // graphics object is given the two factors separately.
    ISharedBitmap* bitmap = GetMaskBitmap(name, scale * deviceScale);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedResourceGraphics(bitmap, *this, CSharedResourceGraphics::kMask, name, nullptr, scale,
                                       deviceScale, false);
}

I2DGraphics* CGraphicResourcesManagerBase::CreateAlphaMaskGraphics(const char* name, double scale,
                                                                   double deviceScale)
{
    ISharedBitmap* bitmap = GetAlphaMaskBitmap(name, scale * deviceScale);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedResourceGraphics(bitmap, *this, CSharedResourceGraphics::kAlphaMask, name, nullptr, scale,
                                       deviceScale, false);
}

I2DGraphics* CGraphicResourcesManagerBase::CreateImageGraphics(const char* name, double scale, double deviceScale)
{
    bool hasAlpha = false;
    ISharedBitmap* bitmap = GetImage(name, scale * deviceScale, &hasAlpha);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedResourceGraphics(bitmap, *this, CSharedResourceGraphics::kImage, name, nullptr, scale,
                                       deviceScale, hasAlpha);
}

I2DGraphics* CGraphicResourcesManagerBase::CreateImageWithMaskGraphics(const char* name, const char* maskName,
                                                                       double scale, double deviceScale)
{
    bool hasAlpha = false;
    ISharedBitmap* bitmap = GetImageWithMask(name, maskName, scale * deviceScale, &hasAlpha);
    if (bitmap == nullptr)
        return nullptr;
    return new CSharedResourceGraphics(bitmap, *this, CSharedResourceGraphics::kImage, name, maskName, scale,
                                       deviceScale, hasAlpha);
}

void CGraphicResourcesManagerBase::ClearTable(Table& table, std::uint64_t& bytes, bool all)
{
    for (auto it = table.begin(); it != table.end();)
    {
        ISharedBitmap* value = it->second.value;
        // A count of 1 means that only the table's own clone is left. Null entries have no count
        // to ask for and stay unless everything goes.
        const bool remove = all || (value != nullptr && value->GetReferenceCount() == 1);
        if (!remove)
        {
            ++it;
            continue;
        }
        // Measured before the delete, since the size comes from the bitmap itself. The subtraction
        // stops at 0 instead of wrapping round.
        const std::uint64_t entryBytes = BitmapBytes(value);
        bytes = bytes >= entryBytes ? bytes - entryBytes : 0;
        delete value;
        it = table.erase(it);
    }
    if (all)
        bytes = 0;
}

void CGraphicResourcesManagerBase::ClearUnused()
{
    CResourceLock hold(m_lock);
    ClearTable(m_maskTable, m_maskBytes, false);
    ClearTable(m_imageTable, m_imageBytes, false);
}

void CGraphicResourcesManagerBase::ClearCache(bool all)
{
    CResourceLock hold(m_lock);
    ClearTable(m_maskTable, m_maskBytes, all);
    ClearTable(m_imageTable, m_imageBytes, all);
}

void CGraphicResourcesManagerBase::PurgeCache()
{
    CResourceLock hold(m_lock);
    // Both tables count against one limit, and meeting it exactly clears nothing: with a limit of
    // 1000, 600 + 400 stays and 600 + 401 clears. The limit starts at 0, so until it is set a
    // single counted byte is enough. Every unused entry then goes, not just enough of them to get
    // under the limit.
    if (m_byteLimit < m_imageBytes + m_maskBytes)
        ClearUnused();
}

void CGraphicResourcesManagerBase::SetCacheLimit(std::uint64_t bytes)
{
    CResourceLock hold(m_lock);
    // Only stored: a lower limit drops nothing until the next PurgeCache.
    m_byteLimit = bytes;
}

} // namespace Orvex::Graphics
