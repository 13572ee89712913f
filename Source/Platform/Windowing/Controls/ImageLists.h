#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <cstdint>

typedef struct _cairo cairo_t;

// Image lists: images of one size kept side by side, added from raster-layer
// bitmaps and drawn by index (the tab control's icons). Owner: whoever
// created the list; a control given a list only borrows it. One list is used
// by one thread at a time.
namespace Platform::Windowing::Controls
{

struct ImageList;
using ImageListHandle = ImageList*;

inline constexpr std::uint32_t ILC_MASK = 0x0001;
inline constexpr std::uint32_t ILC_COLORDDB = 0x00FE;
inline constexpr std::uint32_t ILC_COLOR32 = 0x0020;

// A list of images of width x height that holds `initial` images before
// growing by `grow`. Null for a size outside 1..256.
ImageListHandle ImageList_Create(int width, int height, std::uint32_t flags, int initial, int grow);
// Adds the bitmap's images (its width cut into images of the list's width,
// left to right; no mask is used) and answers the index of the first, -1
// when the bitmap is null or narrower or lower than one image.
int ImageList_Add(ImageListHandle list, Raster::BitmapHandle image, Raster::BitmapHandle mask);
int ImageList_GetImageCount(ImageListHandle list);
bool ImageList_GetIconSize(ImageListHandle list, int& width, int& height);
// Draws image `index` with its top-left corner at (x, y).
bool ImageList_DrawCairo(ImageListHandle list, int index, cairo_t* context, double x, double y);
bool ImageList_Destroy(ImageListHandle list);

} // namespace Platform::Windowing::Controls
