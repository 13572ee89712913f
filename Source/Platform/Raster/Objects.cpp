/*
 * Handles what all kinds of handle have in common: reading the kind, dropping the owner's
 * reference, and converting between generic and typed pointers. The conversions take no reference,
 * so ownership stays where it was.
 */
#include "Platform/Raster/Objects.h"

#include "Platform/Raster/RasterRecords.h"

namespace Platform::Raster
{

bool GetObjectKind(ObjectHandle object, ObjectKind& kind)
{
    if (object == nullptr)
        return false;
    kind = object->kind;
    return true;
}

bool DeleteObject(ObjectHandle object)
{
    if (object == nullptr)
        return false;
    if (object->stock)
        return true;
    // The owner's reference; a context that still selects the object keeps
    // it until it lets go.
    if (object->deleted.exchange(true))
        return false;
    // Only the first call gets here. A repeat while a context still holds the object answers
    // false, so the context's reference is not dropped by mistake.
    object->Release();
    return true;
}

ObjectHandle ToObject(BitmapHandle bitmap)
{
    return bitmap;
}

ObjectHandle ToObject(DCHandle dc)
{
    return dc;
}

ObjectHandle ToObject(RegionHandle region)
{
    return region;
}

ObjectHandle ToObject(FontHandle font)
{
    return font;
}

ObjectHandle ToObject(BrushHandle brush)
{
    return brush;
}

BitmapHandle AsBitmap(ObjectHandle object)
{
    // The kind is fixed at construction, which makes it enough to justify the downcast.
    return object != nullptr && object->kind == ObjectKind::Bitmap ? static_cast<Bitmap*>(object) : nullptr;
}

FontHandle AsFont(ObjectHandle object)
{
    return object != nullptr && object->kind == ObjectKind::Font ? static_cast<Font*>(object) : nullptr;
}

BrushHandle AsBrush(ObjectHandle object)
{
    return object != nullptr && object->kind == ObjectKind::Brush ? static_cast<Brush*>(object) : nullptr;
}

} // namespace Platform::Raster
