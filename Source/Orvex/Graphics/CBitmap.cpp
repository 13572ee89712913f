/*
 * Answers size, depth and pixels by asking the native handle in the record at each call, so the
 * answers follow a new handle after Attach. A bitmap holds one reference on its record and drops
 * it in the destructor. The objects made by the Create methods are separate from the bitmap and go
 * to the caller.
 */
#include "Orvex/Graphics/CBitmap.h"

#include "Orvex/Graphics/BitmapPixels.h"
#include "Orvex/Graphics/CSharedImage.h"
#include "Orvex/Graphics/CSysBitmapPixelAccess.h"
#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

#include <cairo.h>

namespace Orvex::Graphics
{

CBitmap::CBitmap(NativeBitmap handle) : m_record(SharedNativeHandle::Create(Platform::Raster::ToObject(handle), true)) {}

CBitmap::CBitmap(SharedNativeHandle* record) : m_record(record)
{
    m_record->AddReference();
}

CBitmap::~CBitmap()
{
    m_record->Release();
}

NativeBitmap CBitmap::GetNativeHandle() const
{
    return Platform::Raster::AsBitmap(m_record->handle);
}

Orvex::Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapSize(GetNativeHandle());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetNativeHandle());
}

std::uint8_t* CBitmap::GetBits() const
{
    return GetDIBPixels(GetNativeHandle());
}

IDrawSurface* CBitmap::CreateDrawSurface() const
{
    cairo_surface_t* surface = CreateSurfaceForBitmapWithDC(*this);
    if (surface == nullptr)
        return nullptr;
    IDrawSurface* drawSurface = CreateCairoDrawSurface(surface);
    // Ends this method's own reference; the draw surface has to hold one itself to outlive the
    // call.
    cairo_surface_destroy(surface);
    return drawSurface;
}

void CBitmap::Clear()
{
    ClearBitmapPixels(GetBits(), GetSize(), GetBitsPerPixel());
}

ISharedImage* CBitmap::CreateImage() const
{
    return new CSharedImage(m_record);
}

IRGBPixelAccess* CBitmap::CreatePixelAccess() const
{
    std::uint8_t* bits = GetBits();
    if (bits == nullptr)
        return nullptr;
    IRGBPixelAccess* direct = CreateDIBPixelAccess(bits, GetSize(), GetBitsPerPixel());
    if (direct != nullptr)
        return direct;
    // Reached when there are pixels but in a depth CreateDIBPixelAccess refuses, such as 4 bits.
    return new CSysBitmapPixelAccess(GetNativeHandle());
}

void CBitmap::Attach(NativeBitmap handle)
{
    // The old record is released last: if Create throws, m_record still points to it and the
    // destructor's Release stays matched.
    SharedNativeHandle* old = m_record;
    m_record = SharedNativeHandle::Create(Platform::Raster::ToObject(handle), true);
    old->Release();
}

} // namespace Orvex::Graphics
