#pragma once

#include "Orvex/Graphics/IGraphicResourcesManager.h"
#include "Orvex/System/CCriticalSection.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

namespace Orvex::Graphics
{

// The tables, byte accounting, lock and look-up of a picture cache; loading
// is left to the four loaders, called under the lock on a miss. Failed loads
// are cached as null until ClearCache(true).
class CGraphicResourcesManagerBase : public IGraphicResourcesManager
{
public:
    struct CacheKey
    {
        std::string name;
        double scale;
    };

    CGraphicResourcesManagerBase() = default;
    CGraphicResourcesManagerBase(const CGraphicResourcesManagerBase&) = delete;
    CGraphicResourcesManagerBase& operator=(const CGraphicResourcesManagerBase&) = delete;
    // Derived destructors run ClearCache(true) while their loaders exist.
    ~CGraphicResourcesManagerBase() override;

    void Lock() override { m_lock.Lock(); }
    void Unlock() override { m_lock.Unlock(); }

    ISharedBitmap* GetMaskBitmap(const char* name, double scale) override;
    ISharedBitmap* GetAlphaMaskBitmap(const char* name, double scale) override;
    ISharedBitmap* GetImage(const char* name, double scale, bool* hasAlpha) override;
    ISharedBitmap* GetImageWithMask(const char* name, const char* maskName, double scale, bool* hasAlpha) override;
    I2DGraphics* CreateMaskGraphics(const char* name, double scale, double deviceScale) override;
    I2DGraphics* CreateAlphaMaskGraphics(const char* name, double scale, double deviceScale) override;
    I2DGraphics* CreateImageGraphics(const char* name, double scale, double deviceScale) override;
    I2DGraphics* CreateImageWithMaskGraphics(const char* name, const char* maskName, double scale,
                                             double deviceScale) override;
    void ClearCache(bool all) override;
    void PurgeCache() override;
    void SetCacheLimit(std::uint64_t bytes) override;

    // Bytes held by each table (width x height x bits per pixel / 8).
    std::uint64_t GetImageBytes() const { return m_imageBytes; }
    std::uint64_t GetMaskBytes() const { return m_maskBytes; }

protected:
    virtual ISharedBitmap* LoadMaskBitmap(const CacheKey& key) = 0;
    virtual ISharedBitmap* LoadAlphaMaskBitmap(const CacheKey& key) = 0;
    virtual std::pair<ISharedBitmap*, bool> LoadImage(const CacheKey& key) = 0;
    virtual ISharedBitmap* LoadImageWithMask(const char* name, const char* maskName, double scale, bool* maskMissing,
                                             bool* hasAlpha) = 0;

    // Drops the entries nobody else holds from both tables.
    void ClearUnused();

private:
    struct KeyHash
    {
        std::size_t operator()(const CacheKey& key) const;
    };
    struct KeyEqual
    {
        bool operator()(const CacheKey& a, const CacheKey& b) const
        {
            return a.name == b.name && a.scale == b.scale;
        }
    };
    struct Entry
    {
        ISharedBitmap* value = nullptr;
        bool hasAlpha = false;
    };
    using Table = std::unordered_map<CacheKey, Entry, KeyHash, KeyEqual>;

    ISharedBitmap* Store(Table& table, std::uint64_t& bytes, CacheKey key, ISharedBitmap* loaded, bool hasAlpha);
    static void ClearTable(Table& table, std::uint64_t& bytes, bool all);

    Table m_maskTable;
    Table m_imageTable;
    std::uint64_t m_imageBytes = 0;
    std::uint64_t m_maskBytes = 0;
    std::uint64_t m_byteLimit = 0;
    Orvex::System::CCriticalSection m_lock;
};

} // namespace Orvex::Graphics
