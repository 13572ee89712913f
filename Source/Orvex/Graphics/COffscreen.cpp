/*
 * Keeps a native bitmap in a counted record and opens cairo drawing surfaces on it. The record
 * exists from construction on, at first around a null handle, so the methods use it without a null
 * check.
 */
#include "Orvex/Graphics/COffscreen.h"

#include "Orvex/Graphics/CairoBridge.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

#include <cairo.h>

namespace Orvex::Graphics
{

COffscreen::COffscreen() : m_record(SharedNativeHandle::Create(nullptr, true)) {}

COffscreen::~COffscreen()
{
    m_record->Release();
}

NativeBitmap COffscreen::GetNativeBitmap() const
{
    return Platform::Raster::AsBitmap(m_record->handle);
}

Orvex::Core::C2DSize COffscreen::GetSize() const
{
    return GetBitmapSize(GetNativeBitmap());
}

IDrawSurface* COffscreen::CreateDrawSurface(IDrawSurface*)
{
    cairo_surface_t* surface = CreateSurfaceForNativeBitmap(GetNativeBitmap());
    if (surface == nullptr)
        return nullptr;
    IDrawSurface* drawSurface = CreateCairoDrawSurface(surface);
    // Drops only the reference from the creation; the draw surface goes on with its own.
    cairo_surface_destroy(surface);
    return drawSurface;
}

void COffscreen::SetNativeBitmap(NativeBitmap bitmap)
{
    // Swaps the record instead of changing its handle, so whoever shares the old one keeps the old
    // bitmap.
    SharedNativeHandle* old = m_record;
    m_record = SharedNativeHandle::Create(Platform::Raster::ToObject(bitmap), true);
    old->Release();
}

} // namespace Orvex::Graphics
