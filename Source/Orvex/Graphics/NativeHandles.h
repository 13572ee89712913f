#pragma once

#include "Platform/Raster/RasterHandles.h"

// The native objects graphics works with: the raster layer's handles.
namespace Orvex::Graphics
{

using NativeObject = Platform::Raster::ObjectHandle;
using NativeBitmap = Platform::Raster::BitmapHandle;
using NativeDC = Platform::Raster::DCHandle;
using NativeRegion = Platform::Raster::RegionHandle;
using NativeFont = Platform::Raster::FontHandle;

} // namespace Orvex::Graphics
