#pragma once

#include "Platform/Raster/RasterHandles.h"

#include <cstdint>
#include <string>

typedef struct _cairo_font_face cairo_font_face_t;

// Font records: the fields a font is asked for with, kept as given, and the
// face fontconfig matches for them (drawn through cairo's FreeType back end).
// Fontconfig and FreeType are reached only here. Safe from any thread.
namespace Platform::Raster
{

constexpr std::size_t kFaceNameSize = 32;

// A height below 0 is a character height (the em square), above 0 a cell
// height (ascent plus descent), 0 the default GUI font's size. Quality: 0
// default, 3 not anti-aliased, 4 anti-aliased, 5 sub-pixel.
struct LogFont
{
    std::int32_t height = 0;
    std::int32_t width = 0;
    std::int32_t escapement = 0;
    std::int32_t orientation = 0;
    std::int32_t weight = 0;
    std::uint8_t italic = 0;
    std::uint8_t underline = 0;
    std::uint8_t strikeOut = 0;
    std::uint8_t charSet = 0;
    std::uint8_t outPrecision = 0;
    std::uint8_t clipPrecision = 0;
    std::uint8_t quality = 0;
    std::uint8_t pitchAndFamily = 0;
    char faceName[kFaceNameSize] = {};
};

// The GUI's default font: this face, character height 11 (a negative height
// is a character height, as the stock GUI font of 8 points at 96 dots per
// inch has), weight 400, anti-aliased. An empty face name matches this face
// too.
constexpr const char* kDefaultGuiFace = "DejaVu Sans";
constexpr std::int32_t kDefaultGuiHeight = -11;

// Copies a UTF-8 face name into a record's field: at most 31 bytes, cut
// before a character that would not fit whole, then a terminating zero.
void CopyFaceName(const char* face, char (&faceName)[kFaceNameSize]);

// A font record (its face name cut as CopyFaceName does), or null when
// fontconfig finds no face at all.
FontHandle CreateFontIndirect(const LogFont& description);
bool GetFontLogFont(FontHandle font, LogFont& description);

// Sizes in pixels, as the platform reports them: a cell height H gives an
// em height of round(H x units per em / (winAscent + winDescent)); the
// internal leading is the difference.
struct TextMetrics
{
    std::int32_t height = 0;
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    std::int32_t internalLeading = 0;
};
bool GetFontTextMetrics(FontHandle font, TextMetrics& metrics);

// The family of the face that fontconfig matched, which differs from the
// face name asked for when fontconfig fell back to another face; "" for
// null or a record without a face.
std::string GetFontMatchedFamily(FontHandle font);

// A new reference to cairo's font face for the matched file, or null.
cairo_font_face_t* CreateCairoFontFace(FontHandle font);

// The stock default GUI font (never deleted).
FontHandle GetDefaultGuiFont();

} // namespace Platform::Raster
