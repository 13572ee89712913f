/*
 * Turns file names into bitmaps for the base's cache. Masks, joined pictures and rescaled bitmap
 * files start from GetImage, so their source picture is filed in the image table too and serves
 * later requests. The loaders run under the base's lock and take it again through GetImage, so
 * that lock has to be re-entrant.
 */
#include "Orvex/Graphics/CGraphicResourcesManager.h"

#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/CSharedBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/ImageFiles.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SVGImage.h"

#include <cstring>
#include <memory>

namespace Orvex::Graphics
{

namespace
{

bool HasSvgExtension(const std::string& name)
{
    // The last dot counts only after the last slash: "a.svg/logo" has its dot at 1 and its slash
    // at 5, so it is no SVG name.
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return false;
    return name.compare(dot, std::string::npos, ".svg") == 0;
}

ISharedBitmap* WrapNative(NativeBitmap bitmap)
{
    return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
}

// The bitmaps the drawing functions make are shared DIB bitmaps already.
ISharedBitmap* TakeOver(IBitmap* made)
{
    // Ownership passes either way: a bitmap of another type, or one without a native handle, is
    // deleted here and the caller gets null.
    auto* shared = dynamic_cast<ISharedBitmap*>(made);
    if (shared == nullptr || shared->GetNativeHandle() == nullptr)
    {
        delete made;
        return nullptr;
    }
    return shared;
}

} // namespace

CGraphicResourcesManager::~CGraphicResourcesManager()
{
    ClearCache(true);
}

std::pair<ISharedBitmap*, bool> CGraphicResourcesManager::LoadImage(const CacheKey& key)
{
    bool hasAlpha = false;
    if (key.scale == 1.0)
    {
        NativeBitmap bitmap = LoadImageFile(key.name.c_str(), &hasAlpha);
        return {WrapNative(bitmap), hasAlpha};
    }
    if (HasSvgExtension(key.name))
    {
        NativeBitmap bitmap = LoadSVGFileAsBitmap(key.name.c_str(), key.scale, &hasAlpha);
        return {WrapNative(bitmap), bitmap != nullptr};
    }
    // Scale 1.0 is answered by the first branch, so the recursion ends there. The unique_ptr frees
    // this reference; the cache keeps its own.
    std::unique_ptr<ISharedBitmap> unscaled(GetImage(key.name.c_str(), 1.0, &hasAlpha));
    if (unscaled == nullptr)
        return {nullptr, false};
    return {TakeOver(CreateScaledCopy(*unscaled, key.scale)), hasAlpha};
}

ISharedBitmap* CGraphicResourcesManager::LoadMaskBitmap(const CacheKey& key)
{
    std::unique_ptr<ISharedBitmap> picture(GetImage(key.name.c_str(), key.scale, nullptr));
    if (picture == nullptr)
        return nullptr;
    auto* mask = new CDIBBitmap(picture->GetSize(), 1);
    CopyBitmapInto(*picture, *mask, Orvex::Core::C2DPoint(0, 0));
    return mask;
}

ISharedBitmap* CGraphicResourcesManager::LoadAlphaMaskBitmap(const CacheKey& key)
{
    bool hasAlpha = false;
    std::unique_ptr<ISharedBitmap> picture(GetImage(key.name.c_str(), key.scale, &hasAlpha));
    // A picture without alpha gives null, which the base caches like a failed load.
    if (picture == nullptr || !hasAlpha)
        return nullptr;
    return TakeOver(CreateAlphaMask(*picture));
}

ISharedBitmap* CGraphicResourcesManager::LoadImageWithMask(const char* name, const char* maskName, double scale,
                                                           bool* maskMissing, bool* hasAlpha)
{
    std::unique_ptr<ISharedBitmap> picture(GetImage(name, scale, hasAlpha));
    if (picture == nullptr)
        return nullptr;
    std::unique_ptr<ISharedBitmap> mask(GetImage(maskName, scale, nullptr));
    if (mask == nullptr)
    {
        *maskMissing = true;
        // The picture goes back unmasked with its own alpha flag; maskMissing keeps the base from
        // caching it under the joined name.
        return picture.release();
    }
    if (hasAlpha != nullptr)
        *hasAlpha = true;
    return TakeOver(CombineImageWithMask(*picture, *mask));
}

} // namespace Orvex::Graphics
