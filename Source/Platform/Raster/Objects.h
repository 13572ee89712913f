#pragma once

#include "Platform/Raster/RasterHandles.h"

// What every handle of the raster layer shares. Safe from any thread for
// different objects; one object (above all a device context) is used by one
// thread at a time.
namespace Platform::Raster
{

// The kind of a live handle; false for null.
bool GetObjectKind(ObjectHandle object, ObjectKind& kind);

// Gives a handle back. Bitmaps, fonts and brushes still selected in a device
// context stay alive until the context lets go of them; stock objects are
// never deleted (true, nothing done). Deleting a device context deselects
// what it holds. False for null.
bool DeleteObject(ObjectHandle object);

// The generic handle of a typed one (the records are not visible outside
// the layer, so the conversion is a call).
ObjectHandle ToObject(BitmapHandle bitmap);
ObjectHandle ToObject(DCHandle dc);
ObjectHandle ToObject(RegionHandle region);
ObjectHandle ToObject(FontHandle font);
ObjectHandle ToObject(BrushHandle brush);

inline bool DeleteObject(BitmapHandle bitmap)
{
    return DeleteObject(ToObject(bitmap));
}
inline bool DeleteObject(DCHandle dc)
{
    return DeleteObject(ToObject(dc));
}
inline bool DeleteObject(RegionHandle region)
{
    return DeleteObject(ToObject(region));
}
inline bool DeleteObject(FontHandle font)
{
    return DeleteObject(ToObject(font));
}
inline bool DeleteObject(BrushHandle brush)
{
    return DeleteObject(ToObject(brush));
}

// Typed views of a generic handle (null when the handle is of another kind).
BitmapHandle AsBitmap(ObjectHandle object);
FontHandle AsFont(ObjectHandle object);
BrushHandle AsBrush(ObjectHandle object);

} // namespace Platform::Raster
