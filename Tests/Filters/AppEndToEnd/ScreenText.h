// Texts on the screen, found as a user reads them: drawn the way the program
// draws them and looked for in what the X server shows.
#pragma once

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace HalvaneEndToEnd
{

// Texts as the program draws them, found in what the server shows by their
// ink: where a picture differs from its ground (its most common colour) by
// more than half a text's contrast. The text is drawn as the program draws
// it (its GUI face through cairo, design metrics, smoothed, in its colours
// over that ground) at each size the program's texts use, and looked for
// at every place where its first ink could lie. Glyphs placed a pixel
// aside are the same glyphs: the two drawings round the letters' places
// their own ways.
struct CInk
{
    int width = 0;
    int height = 0;
    std::uint32_t ground = 0;
    std::vector<std::uint8_t> on;
    bool At(int x, int y) const { return on[static_cast<std::size_t>(y * width + x)] != 0; }
};

// The program's GUI face as its raster layer takes it: the file fontconfig
// matches for DejaVu Sans, drawn through cairo's FreeType back end without
// fontconfig's rendering settings. Kept for the process.
inline cairo_font_face_t* ProgramFace()
{
    static cairo_font_face_t* const face = [] {
        FcPattern* wanted = FcPatternCreate();
        FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>("DejaVu Sans"));
        FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
        FcDefaultSubstitute(wanted);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, wanted, &result);
        FcPatternDestroy(wanted);
        cairo_font_face_t* made = nullptr;
        FcChar8* file = nullptr;
        if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr)
        {
            int index = 0;
            FcPatternGetInteger(match, FC_INDEX, 0, &index);
            FcPattern* chosen = FcPatternCreate();
            FcPatternAddString(chosen, FC_FILE, file);
            FcPatternAddInteger(chosen, FC_INDEX, index);
            made = cairo_ft_font_face_create_for_pattern(chosen);
            FcPatternDestroy(chosen);
        }
        if (match != nullptr)
            FcPatternDestroy(match);
        return made;
    }();
    return face;
}

// Half the contrast of the program's texts (dark on light, light on dark),
// per channel.
inline constexpr int kInkContrast = 100;
inline constexpr std::uint32_t kLightText = 0xE6E6E6;

inline bool IsInk(std::uint32_t pixel, std::uint32_t ground)
{
    int difference = 0;
    for (const int shift : {0, 8, 16})
        difference += static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((ground >> shift) & 0xFF);
    return std::abs(difference) > 3 * kInkContrast;
}

inline void SetColour(cairo_t* context, std::uint32_t rgb)
{
    cairo_set_source_rgb(context, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

inline void SetProgramFont(cairo_t* context, double size)
{
    cairo_set_font_face(context, ProgramFace());
    cairo_set_font_size(context, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_SUBPIXEL);
    cairo_set_font_options(context, options);
    cairo_font_options_destroy(options);
}

inline CInk RenderedInk(const std::string& text, double size, std::uint32_t ground)
{
    CInk ink;
    ink.ground = ground;
    cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1);
    cairo_t* measure = cairo_create(scratch);
    SetProgramFont(measure, size);
    cairo_text_extents_t extents{};
    cairo_text_extents(measure, text.c_str(), &extents);
    cairo_destroy(measure);
    cairo_surface_destroy(scratch);
    ink.width = static_cast<int>(std::ceil(extents.width)) + 2;
    ink.height = static_cast<int>(std::ceil(extents.height)) + 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, ink.width, ink.height);
    cairo_t* context = cairo_create(surface);
    SetColour(context, ground);
    cairo_paint(context);
    const int groundSum = static_cast<int>(((ground >> 16) & 0xFF) + ((ground >> 8) & 0xFF) + (ground & 0xFF));
    SetColour(context, groundSum < 3 * 128 ? kLightText : 0x000000);
    SetProgramFont(context, size);
    cairo_move_to(context, 1 - extents.x_bearing, 1 - extents.y_bearing);
    cairo_show_text(context, text.c_str());
    cairo_destroy(context);
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < ink.height; ++y)
        for (int x = 0; x < ink.width; ++x)
        {
            std::uint32_t pixel = 0;
            std::memcpy(&pixel, data + y * stride + 4 * x, sizeof pixel);
            ink.on.push_back(IsInk(pixel & 0xFFFFFF, ground) ? 1 : 0);
        }
    cairo_surface_destroy(surface);
    return ink;
}

inline CInk PictureInk(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    CInk ink;
    ink.width = width;
    ink.height = height;
    std::vector<std::uint32_t> sorted(pixels);
    std::sort(sorted.begin(), sorted.end());
    std::size_t most = 0;
    for (std::size_t k = 0; k < sorted.size();)
    {
        std::size_t end = k;
        while (end < sorted.size() && sorted[end] == sorted[k])
            ++end;
        if (end - k > most)
        {
            most = end - k;
            ink.ground = sorted[k];
        }
        k = end;
    }
    for (const std::uint32_t pixel : pixels)
        ink.on.push_back(IsInk(pixel, ink.ground) ? 1 : 0);
    return ink;
}

// Whether one ink has a pixel at the place or beside it, in its row.
inline bool InkNear(const CInk& ink, int x, int y, int left, int right)
{
    for (int nx = std::max(left, x - 1); nx <= std::min(right, x + 1); ++nx)
        if (ink.At(nx, y))
            return true;
    return false;
}

// Where the picture holds the text (its drawing's top left), if it does.
inline std::optional<std::pair<int, int>> InkPlace(const CInk& picture, const CInk& text)
{
    int firstX = -1;
    int firstY = -1;
    int inked = 0;
    for (int y = 0; y < text.height; ++y)
        for (int x = 0; x < text.width; ++x)
            if (text.At(x, y))
            {
                ++inked;
                if (firstY < 0)
                {
                    firstX = x;
                    firstY = y;
                }
            }
    if (inked == 0)
        return std::nullopt;
    const int allowed = inked / 10;
    for (int y = 0; y + text.height <= picture.height; ++y)
        for (int x = 0; x + text.width <= picture.width; ++x)
        {
            if (!InkNear(picture, x + firstX, y + firstY, x, x + text.width - 1))
                continue;
            int wrong = 0;
            for (int ty = 0; ty < text.height && wrong <= allowed; ++ty)
                for (int tx = 0; tx < text.width && wrong <= allowed; ++tx)
                {
                    const bool mine = text.At(tx, ty);
                    if (mine == picture.At(x + tx, y + ty))
                        continue;
                    const bool near = mine ? InkNear(picture, x + tx, y + ty, x, x + text.width - 1)
                                           : InkNear(text, tx, ty, 0, text.width - 1);
                    wrong += near ? 0 : 1;
                }
            if (wrong <= allowed)
                return std::make_pair(x, y);
        }
    return std::nullopt;
}

// Where a picture (0xRRGGBB words, rows of `width`) shows the text at one of
// the sizes the program's texts use: the left edge of the text's drawing and
// its width there.
struct TextPlace
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline std::optional<TextPlace> FindText(const std::vector<std::uint32_t>& pixels, int width, int height,
                                         const std::string& text)
{
    if (pixels.empty() || pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return std::nullopt;
    const CInk picture = PictureInk(pixels, width, height);
    for (const double size : {10.0, 11.0, 12.0})
    {
        const CInk drawn = RenderedInk(text, size, picture.ground);
        if (const auto place = InkPlace(picture, drawn))
            return TextPlace{place->first, place->second, drawn.width, drawn.height};
    }
    return std::nullopt;
}

inline bool PictureShowsText(const std::vector<std::uint32_t>& pixels, int width, int height, const std::string& text)
{
    return FindText(pixels, width, height, text).has_value();
}

// Whether the picture shows the text with nothing written right after it on
// its line: "gain" in a row that reads "gain-sample" is not "gain".
inline bool PictureShowsExactly(const std::vector<std::uint32_t>& pixels, int width, int height,
                                const std::string& text)
{
    const std::optional<TextPlace> place = FindText(pixels, width, height, text);
    if (!place)
        return false;
    const CInk picture = PictureInk(pixels, width, height);
    // A letter or a hyphen of a longer label starts within a few pixels.
    constexpr int kNextLetterGap = 7;
    const int from = place->x + place->width;
    for (int y = place->y; y < std::min(height, place->y + place->height); ++y)
        for (int x = from; x < std::min(width, from + kNextLetterGap); ++x)
            if (picture.At(x, y))
                return false;
    return true;
}

} // namespace HalvaneEndToEnd
