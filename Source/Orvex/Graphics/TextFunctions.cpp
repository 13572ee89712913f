/*
 * Measures text, places it in a possibly rotated rectangle, and changes the case or length of
 * UTF-8 strings. Measuring uses the caller's surface, or one shared by the whole process under a
 * lock. Drawing moves the surface's transform to the text's own axes, aligns there and restores
 * the state. Case mapping decodes, maps and encodes one code point at a time.
 */
#include "Orvex/Graphics/TextFunctions.h"

#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/System/CCriticalSection.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cwctype>
#include <locale.h>
#include <memory>

namespace Orvex::Graphics
{

namespace
{

// The process-wide measuring surface and its lock, made on first use and
// kept until the process ends.
struct SharedMeasuring
{
    // The surface is created from the bitmap, so the bitmap must stay declared first: members are
    // initialised in declaration order.
    SharedMeasuring() : bitmap(Orvex::Core::C2DSize(2, 2), 32), surface(bitmap.CreateDrawSurface()) {}

    CDIBBitmap bitmap;
    std::unique_ptr<IDrawSurface> surface;
    Orvex::System::CCriticalSection lock;
};

SharedMeasuring& GetSharedMeasuring()
{
    // A local static is initialised once even when threads race here, and holding a pointer means
    // no destructor runs at exit.
    static SharedMeasuring* measuring = new SharedMeasuring;
    return *measuring;
}

Orvex::Core::CDoubleRectangle MeasureOn(IDrawSurface& surface, const char* text, IFont* font)
{
    surface.SaveState();
    // Set between the save and the restore, so the caller's surface gets its own font back.
    if (font != nullptr)
        surface.GetFont().SetFont(font);
    const Orvex::Core::CDoubleRectangle extents = surface.GetFont().GetTextExtents(text != nullptr ? text : "", 1);
    surface.RestoreState();
    return extents;
}

locale_t GetUtf8CaseLocale()
{
    // A separate locale object keeps the mapping independent of the process locale. It is null
    // when the system lacks this locale, and MapCase then maps ASCII only.
    static const locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// The length of a valid UTF-8 sequence at `p` (at most `left` bytes), 0 when
// it is not one; the code point in `codePoint`.
std::size_t DecodeUtf8(const unsigned char* p, std::size_t left, std::uint32_t& codePoint)
{
    const unsigned char lead = p[0];
    std::size_t length = 0;
    // The smallest code point that needs the sequence length. The final check uses it to refuse
    // overlong forms: C0 80 decodes to 0, below 0x80.
    std::uint32_t minimum = 0;
    if (lead < 0x80)
    {
        codePoint = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        codePoint = lead & 0x1Fu;
        minimum = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        codePoint = lead & 0x0Fu;
        minimum = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        codePoint = lead & 0x07u;
        minimum = 0x10000;
    }
    else
    {
        return 0;
    }
    // Checked before the loop, so a sequence cut off by the end of the text is not read past it.
    if (length > left)
        return 0;
    for (std::size_t i = 1; i < length; ++i)
    {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        // Each continuation byte adds six bits: C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        codePoint = codePoint << 6 | (p[i] & 0x3Fu);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return length;
}

// The inverse of DecodeUtf8 without its validity checks: 0xE9 becomes C3 A9 again.
void EncodeUtf8(std::uint32_t codePoint, std::string& out)
{
    if (codePoint < 0x80)
    {
        out += static_cast<char>(codePoint);
    }
    else if (codePoint < 0x800)
    {
        out += static_cast<char>(0xC0 | codePoint >> 6);
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else if (codePoint < 0x10000)
    {
        out += static_cast<char>(0xE0 | codePoint >> 12);
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | codePoint >> 18);
        out += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

std::string MapCase(const char* text, bool upper)
{
    std::string out;
    if (text == nullptr)
        return out;
    const locale_t locale = GetUtf8CaseLocale();
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    std::size_t left = std::char_traits<char>::length(text);
    out.reserve(left);
    while (left > 0)
    {
        std::uint32_t codePoint = 0;
        const std::size_t length = DecodeUtf8(p, left, codePoint);
        // An invalid byte is copied unchanged and decoding resumes at the next one, so malformed
        // text passes through without loss.
        if (length == 0)
        {
            out += static_cast<char>(*p);
            ++p;
            --left;
            continue;
        }
        std::uint32_t mapped = codePoint;
        if (locale != static_cast<locale_t>(nullptr))
        {
            const auto wide = static_cast<wint_t>(codePoint);
            // One code point maps to one, so a letter whose capital form is two letters is not
            // expanded.
            mapped = static_cast<std::uint32_t>(upper ? towupper_l(wide, locale) : towlower_l(wide, locale));
        }
        else if (codePoint < 0x80)
        {
            mapped = static_cast<std::uint32_t>(upper ? std::toupper(static_cast<int>(codePoint))
                                                      : std::tolower(static_cast<int>(codePoint)));
        }
        EncodeUtf8(mapped, out);
        p += length;
        left -= length;
    }
    return out;
}

} // namespace

Orvex::Core::CDoubleRectangle MeasureText(const char* text, IFont* font, IDrawSurface* surface)
{
    if (surface != nullptr)
        return MeasureOn(*surface, text, font);
    SharedMeasuring& measuring = GetSharedMeasuring();
    if (measuring.surface == nullptr)
        return {};
    // Held through the save, font change, measurement and restore, which must not interleave on
    // the one shared surface. A surface passed by the caller is not locked.
    Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> hold(measuring.lock);
    return MeasureOn(*measuring.surface, text, font);
}

Orvex::Core::C2DSize TextBoxSize(const Orvex::Core::CDoublePoint& textSize, const CTextFormat& format)
{
    // Three units are added to each side length before rounding: a text width of 40.2 gives 43.
    const std::int32_t width = Detail::RoundHalfAway(textSize.x + 3);
    const std::int32_t height = Detail::RoundHalfAway(textSize.y + 3);
    if (format.escapement == 0)
        return Orvex::Core::C2DSize(width, height);
    const float radians = static_cast<float>(format.escapement * Detail::kRadiansPerDegree);
    // The result bounds the rotated box; absolute values make it hold in every quadrant. At 90
    // degrees a box of 43 x 23 becomes 23 x 43.
    const float s = std::fabs(std::sin(radians));
    const float c = std::fabs(std::cos(radians));
    return Orvex::Core::C2DSize(static_cast<std::int32_t>(c * width + s * height + 0.5f),
                                static_cast<std::int32_t>(c * height + s * width + 0.5f));
}

void DrawTextInRect(IDrawSurface& surface, const char* text, const Orvex::Core::C2DRectangle& rect,
                    const CTextFormat& format, const Orvex::Core::CDoubleRectangle* extents)
{
    const char* shown = text != nullptr ? text : "";
    surface.SaveState();
    surface.GetTransform().Translate(rect.x, rect.y);
    double width = rect.width;
    double height = rect.height;
    const double angle = format.escapement;
    if (angle != 0)
    {
        const double radians = angle * Detail::kRadiansPerDegree;
        const double e = std::fabs(std::cos(radians));
        const double f = std::fabs(std::sin(radians));
        double innerWidth = 0;
        double innerHeight = 0;
        // Solves width = e * innerWidth + f * innerHeight and height = f * innerWidth + e *
        // innerHeight for the unrotated box. At 90 degrees a 23 x 43 rectangle gives 43 x 23.
        if (std::fabs(e - f) >= 1e-6)
        {
            innerWidth = (e * width - f * height) / (e * e - f * f);
            innerHeight = (e * height - f * width) / (e * e - f * f);
        }
        else
        {
            // Near 45 degrees and its odd multiples e equals f, the two equations coincide and the
            // divisor nears 0. The measured text height then stands in for the missing equation.
            innerHeight = surface.GetFont().GetTextExtents(shown, 1).size.y;
            innerWidth = height / e - innerHeight;
        }
        // Brings angles from -360 upwards into 0 to 360, so -90 is handled as 270.
        const double n = std::fmod(angle + 360, 360);
        double x = 0;
        double y = 0;
        // Each quadrant puts the start corner of the inner box where the turned box fits the
        // rectangle. At 90 degrees f * innerWidth is the full height, so the text starts at the
        // bottom and runs upwards.
        if (n <= 90)
        {
            y = f * innerWidth;
        }
        else if (n <= 180)
        {
            x = e * innerWidth;
            y = height;
        }
        else if (n <= 270)
        {
            x = width;
            y = height - f * innerWidth;
        }
        else
        {
            x = width - e * innerWidth;
        }
        // The offset is in the rectangle's own axes, so it must come before the rotation.
        surface.GetTransform().Translate(x, y);
        surface.GetTransform().Rotate(-angle);
        width = innerWidth;
        height = innerHeight;
    }
    // Extents passed in save a measurement but must belong to this text and the surface's current
    // font, or the alignment is off.
    const Orvex::Core::CDoubleRectangle box =
        extents != nullptr ? *extents : surface.GetFont().GetTextExtents(shown, 1);
    // In a width of 100, text 40 wide starts at 30 when centred and at 60 with alignment 2. Text
    // wider than the box gets a negative x there.
    double x = 0;
    if (format.horizontalAlignment == 1)
        x = (width - box.size.x) * 0.5;
    else if (format.horizontalAlignment == 2)
        x = width - box.size.x;
    double y = (height - box.size.y) * 0.5;
    if (format.verticalAlignment == 0)
        y = 0;
    else if (format.verticalAlignment == 2)
        y = height - box.size.y;
    // The extents' origin is the box corner relative to the pen, so subtracting it puts the
    // corner, not the pen, at (x, y). An origin y of -12 sets the baseline 12 lower.
    surface.GetPath().MoveTo(x - box.origin.x, y - box.origin.y);
    surface.WriteText(shown);
    surface.RestoreState();
}

std::string ToLowerText(const char* text)
{
    return MapCase(text, false);
}

std::string ToUpperText(const char* text)
{
    return MapCase(text, true);
}

std::size_t LengthWithoutLastCharacter(const std::string& text)
{
    std::size_t length = text.size();
    if (length == 0)
        return 0;
    // Steps back over continuation bytes to the lead byte: for the bytes 61 C3 A9 the length goes
    // 3, 2, 1, which drops the whole two-byte character.
    --length;
    while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
        --length;
    return length;
}

} // namespace Orvex::Graphics
