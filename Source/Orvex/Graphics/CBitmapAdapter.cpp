/*
 * Gives up the handle or its ownership by changing the record itself, so other objects that share
 * the record see the change too.
 */
#include "Orvex/Graphics/CBitmapAdapter.h"

#include "Orvex/Graphics/SharedNativeHandle.h"

#include "Platform/Raster/Objects.h"

namespace Orvex::Graphics
{

CBitmapAdapter::CBitmapAdapter(NativeBitmap handle) : CBitmap(handle) {}

NativeBitmap CBitmapAdapter::Detach()
{
    NativeBitmap handle = Platform::Raster::AsBitmap(m_record->handle);
    m_record->handle = nullptr;
    return handle;
}

void CBitmapAdapter::ReleaseOwnership()
{
    m_record->owned = false;
}

} // namespace Orvex::Graphics
