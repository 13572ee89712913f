#pragma once

#include "Orvex/Core/ILock.h"

#include <cstdint>

namespace Orvex::Graphics
{

class I2DGraphics;
class ISharedBitmap;

// The picture cache of a skin (a proxy) or of the process: each (file, scale)
// decoded once, handed out as new references that the caller deletes. Null
// means not available. Every operation runs under the manager's re-entrant
// lock; lock it through ILock to make several calls atomic. Any thread.
class IGraphicResourcesManager : public virtual Orvex::Core::ILock
{
public:
    // A 1-bit mask: covered pixels white, transparent ones black.
    virtual ISharedBitmap* GetMaskBitmap(const char* name, double scale) = 0;
    // An 8-bit grey mask of the picture's alpha; null for an opaque picture.
    virtual ISharedBitmap* GetAlphaMaskBitmap(const char* name, double scale) = 0;
    // hasAlpha (may be null) tells whether the picture has transparent pixels.
    virtual ISharedBitmap* GetImage(const char* name, double scale, bool* hasAlpha) = 0;
    // The picture with a separate mask picture as its alpha; GetImage when
    // maskName is null or empty.
    virtual ISharedBitmap* GetImageWithMask(const char* name, const char* maskName, double scale,
                                            bool* hasAlpha) = 0;
    // Drawables over the pictures at scale x deviceScale that fetch them
    // again when drawn at another device scale; the manager must outlive them.
    virtual I2DGraphics* CreateMaskGraphics(const char* name, double scale, double deviceScale) = 0;
    virtual I2DGraphics* CreateAlphaMaskGraphics(const char* name, double scale, double deviceScale) = 0;
    virtual I2DGraphics* CreateImageGraphics(const char* name, double scale, double deviceScale) = 0;
    virtual I2DGraphics* CreateImageWithMaskGraphics(const char* name, const char* maskName, double scale,
                                                     double deviceScale) = 0;
    // all: everything, failed loads too; otherwise the pictures nobody else
    // holds.
    virtual void ClearCache(bool all) = 0;
    // What ClearCache(false) does, when the held bytes exceed the limit.
    virtual void PurgeCache() = 0;
    virtual void SetCacheLimit(std::uint64_t bytes) = 0;
    ~IGraphicResourcesManager() override = default;
};

} // namespace Orvex::Graphics
