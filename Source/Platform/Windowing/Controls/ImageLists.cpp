/*
 * Keeps equally sized images as separate ARGB32 pixel blocks and draws them by index through
 * cairo. Adding a bitmap converts it once and cuts it into cells, so the bitmap is not needed
 * afterwards. Indexes follow the order of adding and stay valid, since images are only appended
 * until the whole list is destroyed.
 */
#include "Platform/Windowing/Controls/ImageLists.h"

#include "Platform/Raster/Bitmaps.h"

#include <cairo.h>

#include <vector>

namespace Platform::Windowing::Controls
{

struct ImageList
{
    int width = 0;
    int height = 0;
    int grow = 4;
    // Premultiplied ARGB32 rows of each image.
    std::vector<std::vector<std::uint8_t>> images;
};

ImageListHandle ImageList_Create(int width, int height, std::uint32_t flags, int initial, int grow)
{
    (void)flags;
    if (width < 1 || height < 1 || width > 256 || height > 256)
    {
        return nullptr;
    }
    auto* list = new ImageList();
    list->width = width;
    list->height = height;
    // At least 1, so that growth always makes room.
    list->grow = grow > 0 ? grow : 1;
    list->images.reserve(static_cast<std::size_t>(initial > 0 ? initial : 0));
    return list;
}

int ImageList_Add(ImageListHandle list, Raster::BitmapHandle image, Raster::BitmapHandle mask)
{
    (void)mask;
    Raster::BitmapInfo info;
    // Also guarantees at least one whole cell, so count below is never 0 on success.
    if (list == nullptr || !Raster::GetBitmapInfo(image, info) || info.width < list->width ||
        info.height < list->height)
    {
        return -1;
    }
    const std::size_t stride = static_cast<std::size_t>(info.width) * 4;
    std::vector<std::uint8_t> pixels(stride * static_cast<std::size_t>(info.height));
    if (!Raster::CopyBitmapToARGB32(image, pixels.data(), stride))
    {
        return -1;
    }
    const int first = static_cast<int>(list->images.size());
    // Whole cells only: a bitmap 70 wide in a list of width 16 gives 4 images, and the last 6
    // columns are dropped, as are rows below the list's height.
    const int count = info.width / list->width;
    if (list->images.capacity() < list->images.size() + static_cast<std::size_t>(count))
    {
        list->images.reserve(list->images.size() + static_cast<std::size_t>(std::max(count, list->grow)));
    }
    const std::size_t rowBytes = static_cast<std::size_t>(list->width) * 4;
    for (int i = 0; i < count; ++i)
    {
        std::vector<std::uint8_t> one(rowBytes * static_cast<std::size_t>(list->height));
        for (int y = 0; y < list->height; ++y)
        {
            // Skips y full bitmap rows, then i cells within the row: with 16-pixel cells, cell 2
            // starts 128 bytes in.
            const std::uint8_t* row = pixels.data() + static_cast<std::size_t>(y) * stride + i * rowBytes;
            std::copy(row, row + rowBytes, one.begin() + static_cast<std::ptrdiff_t>(y * rowBytes));
        }
        list->images.push_back(std::move(one));
    }
    return first;
}

int ImageList_GetImageCount(ImageListHandle list)
{
    return list != nullptr ? static_cast<int>(list->images.size()) : 0;
}

bool ImageList_GetIconSize(ImageListHandle list, int& width, int& height)
{
    if (list == nullptr)
    {
        return false;
    }
    width = list->width;
    height = list->height;
    return true;
}

bool ImageList_DrawCairo(ImageListHandle list, int index, cairo_t* context, double x, double y)
{
    if (list == nullptr || context == nullptr || index < 0 || index >= static_cast<int>(list->images.size()))
    {
        return false;
    }
    std::vector<std::uint8_t>& pixels = list->images[static_cast<std::size_t>(index)];
    // Cairo reads these pixels in place without copying, so the vector must stay unchanged until
    // the surface is destroyed.
    cairo_surface_t* surface = cairo_image_surface_create_for_data(pixels.data(), CAIRO_FORMAT_ARGB32, list->width,
                                                                   list->height, list->width * 4);
    cairo_save(context);
    cairo_set_source_surface(context, surface, x, y);
    // Limits the fill to the image's own area.
    cairo_rectangle(context, x, y, list->width, list->height);
    cairo_fill(context);
    cairo_restore(context);
    cairo_surface_destroy(surface);
    return true;
}

bool ImageList_Destroy(ImageListHandle list)
{
    if (list == nullptr)
    {
        return false;
    }
    // Frees the pixels too; a control that still holds the handle must be given another list
    // first.
    delete list;
    return true;
}

} // namespace Platform::Windowing::Controls
