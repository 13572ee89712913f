/*
 * Reads a native bitmap's handle, size and depth through a counted record; each image holds one
 * reference from construction to destruction.
 */
#include "Orvex/Graphics/CImage.h"

#include "Orvex/Graphics/NativeGDIFunctions.h"
#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

namespace Orvex::Graphics
{

CImage::CImage(NativeBitmap handle) : m_record(SharedNativeHandle::Create(Platform::Raster::ToObject(handle), true)) {}

// Adds a reference of its own, so the caller keeps its one; the record must not be null.
CImage::CImage(SharedNativeHandle* record) : m_record(record)
{
    m_record->AddReference();
}

CImage::~CImage()
{
    m_record->Release();
}

NativeBitmap CImage::GetNativeHandle() const
{
    return Platform::Raster::AsBitmap(m_record->handle);
}

Orvex::Core::C2DSize CImage::GetSize() const
{
    return GetBitmapSize(GetNativeHandle());
}

int CImage::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetNativeHandle());
}

} // namespace Orvex::Graphics
