/*
 * Writes a stored attribute list and markup out as a complete SVG document and hands the parsed
 * result to an embedded graphics object that does the drawing. Setters that alter something merely
 * set a flag and ask for a redraw. Drawing, hit testing and the opacity calls go through Rebuild
 * first, which does nothing while the flag is clear. Sizes run both ways: SetSize gives the
 * embedded graphics the outer size less the margins, while UpdateSize derives the outer size from
 * what the embedded graphics measure.
 */
#include "Orvex/Graphics/CSVGSourceGraphics.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/CoreUtilities/XmlText.h"
#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"
#include "Orvex/Graphics/SVGImage.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace Orvex::Graphics
{

namespace
{

// "%f" in the classic locale, whatever the process's.
std::string SvgNumber(double value)
{
    // A process locale with a decimal comma would print 1.5 as "1,500000", which SVG does not read
    // as one number.
    Core::ClassicLocale::CScope classic;
    char text[64];
    std::snprintf(text, sizeof text, "%f", value);
    return text;
}

// The value goes in as it is, so text from outside must be escaped by the caller; numbers need no
// escaping.
void AppendSvgAttribute(std::string& document, const char* name, const std::string& value)
{
    document += ' ';
    document += name;
    document += "=\"";
    document += value;
    document += '"';
}

} // namespace

void CSVGSourceGraphics::Changed()
{
    // No parsing happens here, so several setters in a row cost one rebuild at the next use.
    m_needsRebuild = true;
    RequestRedraw();
}

void CSVGSourceGraphics::SetSource(const char* markup, const Containers::IConstNamedAttributes* attributes)
{
    if (attributes != nullptr)
        m_attributes = *attributes;
    else
        m_attributes.Clear();
    m_content = markup != nullptr ? markup : "";
    Changed();
}

void CSVGSourceGraphics::SetContent(const char* markup)
{
    m_content = markup != nullptr ? markup : "";
    Changed();
}

void CSVGSourceGraphics::SetScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    Changed();
}

void CSVGSourceGraphics::SetHMargin(double margin)
{
    if (margin == m_hMargin)
        return;
    m_hMargin = margin;
    Changed();
}

void CSVGSourceGraphics::SetVMargin(double margin)
{
    if (margin == m_vMargin)
        return;
    m_vMargin = margin;
    Changed();
}

void CSVGSourceGraphics::SetColor(const Core::CRGBColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    Changed();
}

// withSize false leaves out the computed width, height and viewBox, so that the drawing's own size
// can be measured. Either variant clears the flag.
void CSVGSourceGraphics::Rebuild(bool withSize)
{
    if (!m_needsRebuild)
        return;
    std::string document = "<svg";
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(m_attributes.GetNamesIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(m_attributes.GetValuesIterator());
    // Names and values come from two separate iterators that must advance together; the loop stops
    // when either is done.
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
    {
        // The escaped text is an array owned by this loop, hence the delete[] below; a null result
        // is written as an empty value.
        char* escaped = CoreUtilities::XmlEscape(values->GetValue());
        AppendSvgAttribute(document, names->GetValue(), escaped != nullptr ? escaped : "");
        delete[] escaped;
    }
    if (withSize)
    {
        const Core::C2DSize size = GetSize();
        // Without a positive scale nothing is sized: no infinite numbers.
        const bool scaled = m_scale > 0;
        // The document is sized in unscaled units. With width 100, scale 2 and margin 10 this
        // gives 100 / 2 - 20 / 2 = 40, which the embedded graphics, 80 wide after SetSize, show at
        // twice the size.
        const double width = scaled ? size.width / m_scale - 2 * m_hMargin / m_scale : 0;
        const double height = scaled ? size.height / m_scale - 2 * m_vMargin / m_scale : 0;
        AppendSvgAttribute(document, "width", SvgNumber(width));
        AppendSvgAttribute(document, "height", SvgNumber(height));
        const char* viewBox = m_attributes.GetAttribute("viewBox");
        // A viewBox given by the source is kept; otherwise one user unit equals one unit of the
        // width and height just written.
        if (viewBox == nullptr || *viewBox == '\0')
            AppendSvgAttribute(document, "viewBox", "0 0 " + SvgNumber(width) + " " + SvgNumber(height));
    }
    document += ">\n";
    document += m_content;
    document += "</svg>\n";
    m_document = document;
    // The colour is applied while parsing, which is why SetColor has to trigger a rebuild as well.
    m_graphics.SetImage(ParseSVGText(m_document.c_str(), m_color));
    m_needsRebuild = false;
}

void CSVGSourceGraphics::Draw(IDrawSurface& surface)
{
    Rebuild(true);
    surface.GetTransform().Translate(m_hMargin, m_vMargin);
    m_graphics.Draw(surface);
}

bool CSVGSourceGraphics::HitTest(const Core::C2DPoint& point)
{
    Rebuild(true);
    return m_graphics.HitTest(point);
}

bool CSVGSourceGraphics::SetOpacity(double opacity)
{
    Rebuild(true);
    return m_graphics.SetOpacity(opacity);
}

bool CSVGSourceGraphics::IsTransparent()
{
    Rebuild(true);
    return m_graphics.IsTransparent();
}

void CSVGSourceGraphics::SetSize(const Core::C2DSize& size)
{
    const Core::C2DSize before = GetSize();
    C2DGraphicsBase::SetSize(size);
    // The size is read back from the base, so the comparison uses what was really stored.
    const Core::C2DSize after = GetSize();
    if (after == before)
        return;
    m_needsRebuild = true;
    // Clamped at zero: a width of 15 with margins of 10 gives 0, not -5.
    m_graphics.SetSize(Core::C2DSize(std::max(0, after.width - Detail::RoundHalfAway(2 * m_hMargin)),
                                     std::max(0, after.height - Detail::RoundHalfAway(2 * m_vMargin))));
    RequestRedraw();
}

void CSVGSourceGraphics::UpdateSize()
{
    Rebuild(false);
    m_graphics.UpdateSize();
    const Core::C2DSize inner = m_graphics.GetSize();
    // Both margins are rounded as one sum, exactly as SetSize subtracts them. An inner width of 40
    // at scale 2 with margin 10 gives 80 + 20 = 100, and SetSize takes the same 20 off again.
    SetSize(Core::C2DSize(Detail::RoundHalfAway(inner.width * m_scale) + Detail::RoundHalfAway(2 * m_hMargin),
                          Detail::RoundHalfAway(inner.height * m_scale) + Detail::RoundHalfAway(2 * m_vMargin)));
}

} // namespace Orvex::Graphics
