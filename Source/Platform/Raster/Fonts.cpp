/*
 * Turns requested font fields into a record holding a cairo face and design metrics, then answers
 * pixel sizes from that record. CreateFontIndirect stores the fields with the name cut, and
 * MatchFace asks fontconfig for a file. Cairo gets that file and face index, while ReadMetrics
 * opens the same file through FreeType for its vertical metrics. Matching and metric reading run
 * under FontLock; later queries read the finished record without it.
 */
#include "Platform/Raster/Fonts.h"

#include "Platform/Raster/FontConfigLock.h"
#include "Platform/Raster/RasterRecords.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace Platform::Raster
{

namespace
{

// Made on first use and kept. A failed initialisation is kept as null too and not tried again, so
// callers check for null.
FT_Library FreeType()
{
    static FT_Library library = [] {
        FT_Library made = nullptr;
        if (FT_Init_FreeType(&made) != 0)
            return static_cast<FT_Library>(nullptr);
        return made;
    }();
    return library;
}

// Vertical design metrics of the face in a file: the OS/2 Windows ascent and
// descent, or the face's own ascender and descender without that table.
FontMetricsRecord ReadMetrics(const char* file, int index)
{
    FontMetricsRecord metrics;
    FT_Library library = FreeType();
    FT_Face face = nullptr;
    if (library == nullptr || FT_New_Face(library, file, index, &face) != 0)
        return metrics;
    if (face->units_per_EM > 0)
        metrics.unitsPerEm = face->units_per_EM;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. The sum must be above zero because
    // GetFontTextMetrics divides by it.
    if (os2 != nullptr && os2->version != 0xFFFFu && os2->usWinAscent + os2->usWinDescent > 0)
    {
        metrics.winAscent = os2->usWinAscent;
        metrics.winDescent = os2->usWinDescent;
    }
    else if (face->ascender - face->descender > 0)
    {
        metrics.winAscent = face->ascender;
        // FreeType gives the descender as negative below the baseline, whereas winDescent counts
        // downwards: -500 is stored as 500.
        metrics.winDescent = -face->descender;
    }
    else
    {
        // With no usable vertical metrics the em square stands in for the cell, which keeps the
        // sum above zero.
        metrics.winAscent = metrics.unitsPerEm;
    }
    FT_Done_Face(face);
    return metrics;
}

// Matches the record's face through fontconfig and keeps cairo's face for
// the matched file. False when nothing matches.
bool MatchFace(Font& font)
{
    // Held until return, so ReadMetrics also has the shared FreeType library to itself. The mutex
    // is not recursive: nothing called from here may take it again.
    std::lock_guard<std::mutex> guard(FontLock());
    FcPattern* wanted = FcPatternCreate();
    if (wanted == nullptr)
        return false;
    const char* family = font.fields.faceName[0] != '\0' ? font.fields.faceName : kDefaultGuiFace;
    FcPatternAddString(wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    // Zero or less means regular, 400, and anything above 1000 counts as 1000. Fontconfig has its
    // own weight scale, hence the conversion: 400 becomes 80 and 700 becomes 200.
    const int weight = font.fields.weight <= 0 ? 400 : (font.fields.weight > 1000 ? 1000 : font.fields.weight);
    FcPatternAddInteger(wanted, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(wanted, FC_SLANT, font.fields.italic != 0 ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Both substitutions have to come before FcFontMatch, which expects a pattern already
    // completed by them.
    FcConfigSubstitute(nullptr, wanted, FcMatchPattern);
    FcDefaultSubstitute(wanted);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, wanted, &result);
    FcPatternDestroy(wanted);
    if (match == nullptr)
        return false;
    FcChar8* matchedFamily = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch && matchedFamily != nullptr)
        font.matchedFamily = reinterpret_cast<const char*>(matchedFamily);
    FcChar8* file = nullptr;
    int index = 0;
    bool found = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (found)
    {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        // Only the file and face index go to cairo: rendering options come
        // from the drawing context, not from the machine's configuration.
        FcPattern* chosen = FcPatternCreate();
        found = chosen != nullptr;
        if (found)
        {
            FcPatternAddString(chosen, FC_FILE, file);
            FcPatternAddInteger(chosen, FC_INDEX, index);
            font.face = cairo_ft_font_face_create_for_pattern(chosen);
            FcPatternDestroy(chosen);
            // Cairo reports failure through the face's status rather than by null. A failed face
            // stays in the record, and the destructor releases it.
            found = font.face != nullptr && cairo_font_face_status(font.face) == CAIRO_STATUS_SUCCESS;
            if (found)
                font.metrics = ReadMetrics(reinterpret_cast<const char*>(file), index);
        }
    }
    // The file and family strings belong to the match, so it goes only after ReadMetrics and the
    // copy into the record are done with them.
    FcPatternDestroy(match);
    return found;
}

std::int32_t RoundHalfAway(double value)
{
    return static_cast<std::int32_t>(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace

Font::~Font()
{
    if (face != nullptr)
        cairo_font_face_destroy(face);
}

void CopyFaceName(const char* face, char (&faceName)[kFaceNameSize])
{
    std::memset(faceName, 0, kFaceNameSize);
    if (face == nullptr)
        return;
    std::size_t length = std::strlen(face);
    // If a two-byte character sits at bytes 30 and 31, byte 31 is a continuation byte, so the
    // length drops to 30 and the whole character goes. The cleared field supplies the terminator.
    if (length > kFaceNameSize - 1)
    {
        length = kFaceNameSize - 1;
        // Back off over continuation bytes to the start of the character cut.
        while (length > 0 && (static_cast<unsigned char>(face[length]) & 0xC0u) == 0x80u)
            --length;
    }
    std::memcpy(faceName, face, length);
}

FontHandle CreateFontIndirect(const LogFont& description)
{
    auto* font = new Font();
    font->fields = description;
    // The caller's field may lack its terminator.
    char face[kFaceNameSize];
    std::memcpy(face, description.faceName, kFaceNameSize);
    face[kFaceNameSize - 1] = '\0';
    CopyFaceName(face, font->fields.faceName);
    if (!MatchFace(*font))
    {
        delete font;
        return nullptr;
    }
    return font;
}

bool GetFontLogFont(FontHandle font, LogFont& description)
{
    if (font == nullptr)
        return false;
    description = font->fields;
    return true;
}

bool GetFontTextMetrics(FontHandle font, TextMetrics& metrics)
{
    if (font == nullptr)
        return false;
    // Take 2000 units per em, ascent 1800 and descent 600, so 2400 cell units. Height -11 gives em
    // 11, cell 13 (from 13.2), ascent 10, descent 3 and leading 2. Height 24 gives cell 24, em 20,
    // ascent 18, descent 6 and leading 4.
    const FontMetricsRecord& design = font->metrics;
    const double cellUnits = design.winAscent + design.winDescent;
    const std::int32_t height = font->fields.height == 0 ? kDefaultGuiHeight : font->fields.height;
    std::int32_t em = 0;
    std::int32_t cell = 0;
    if (height < 0)
    {
        em = -height;
        cell = RoundHalfAway(em * cellUnits / design.unitsPerEm);
    }
    else
    {
        cell = height;
        em = RoundHalfAway(height * design.unitsPerEm / cellUnits);
    }
    metrics.height = cell;
    metrics.ascent = RoundHalfAway(cell * design.winAscent / cellUnits);
    // The remainder, not a second rounding, so ascent plus descent equals the cell: 10.5 and 3.5
    // would round to 11 and 4 in a cell of 14.
    metrics.descent = cell - metrics.ascent;
    metrics.internalLeading = cell - em;
    return true;
}

std::string GetFontMatchedFamily(FontHandle font)
{
    return font != nullptr ? font->matchedFamily : std::string();
}

cairo_font_face_t* CreateCairoFontFace(FontHandle font)
{
    if (font == nullptr || font->face == nullptr)
        return nullptr;
    // The caller owns this reference and gives it back with cairo_font_face_destroy; the face may
    // outlive the record.
    return cairo_font_face_reference(font->face);
}

Font* StockGuiFont()
{
    static Font* const stock = [] {
        LogFont description;
        description.height = kDefaultGuiHeight;
        description.weight = 400;
        description.quality = 4;
        CopyFaceName(kDefaultGuiFace, description.faceName);
        Font* made = CreateFontIndirect(description);
        if (made == nullptr)
        {
            // No face at all on this machine: a record without a face still
            // answers its fields.
            made = new Font();
            made->fields = description;
        }
        // Set before the pointer is handed out, so DeleteObject leaves the shared record alone.
        made->stock = true;
        return made;
    }();
    return stock;
}

FontHandle GetDefaultGuiFont()
{
    return StockGuiFont();
}

} // namespace Platform::Raster
