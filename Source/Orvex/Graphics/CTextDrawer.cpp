/*
 * Draws a text that comes from an observable value and can size itself to it. A text or font
 * change marks the measured extents as stale; UpdateSize, GetPreferredSize or Draw, whichever runs
 * first, measures again and clears the mark. Draw applies the letter case, then shortens the text
 * to the width, then paints. The cached extents belong to the raw source text, so they serve only
 * when neither step altered it.
 */
#include "Orvex/Graphics/CTextDrawer.h"

#include "Orvex/Core/Graphics/Abbreviate.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IFont.h"

#include <cmath>

namespace Orvex::Graphics
{

namespace
{

const char* SourceText(const Core::TIConstValue<const char*>& source)
{
    const char* text = source.GetValue();
    return text != nullptr ? text : "";
}

// Adding 0.5 before the cast rounds to the nearest whole number: 10.4 gives 10 and 10.6 gives 11.
int TextWidthRoundedDown(IDrawSurface& surface, const std::string& text)
{
    return static_cast<int>(surface.GetFont().GetTextSize(text.c_str(), 1).x + 0.5);
}

} // namespace

CTextDrawer::CTextDrawer(const Core::TIConstValue<const char*>& source, bool autoSize)
    : m_source(source),
      m_font(GetDefaultFont().Clone()),
      m_autoWidth(autoSize),
      m_autoHeight(autoSize),
      m_textChanged(this, &CTextDrawer::OnTextChanged)
{
    m_source.GetValueChangedEvent().Connect(m_textChanged);
    UpdateSize();
}

CTextDrawer::~CTextDrawer()
{
    m_source.GetValueChangedEvent().DisconnectAll(&m_textChanged);
    delete m_font;
}

bool CTextDrawer::SetOpacity(double opacity)
{
    // With an opaque background the requested opacity is dropped, and false tells the caller so.
    m_opacity = m_transparentBackground ? opacity : 1.0;
    return m_transparentBackground;
}

void CTextDrawer::SetTextColor(const Core::CRGBColor& color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    RequestRedraw();
}

void CTextDrawer::SetBackgroundColor(const Core::CRGBColor& color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    RequestRedraw();
}

void CTextDrawer::SetTransparentBackground(bool transparent)
{
    if (transparent == m_transparentBackground)
        return;
    m_transparentBackground = transparent;
    RequestRedraw();
}

void CTextDrawer::SetFitTextMode(int mode)
{
    if (mode == m_fitMode)
        return;
    m_fitMode = mode;
    RequestRedraw();
}

void CTextDrawer::SetTextTransform(int transform)
{
    if (transform == m_transform)
        return;
    m_transform = transform;
    RequestRedraw();
}

void CTextDrawer::SetAutoSize(bool autoSize)
{
    SetAutoSizeWH(autoSize, autoSize);
}

void CTextDrawer::SetAutoSizeWH(bool width, bool height)
{
    // Switching a direction off also passes here; UpdateSize then leaves that direction at its
    // current size.
    if (width == m_autoWidth && height == m_autoHeight)
        return;
    m_autoWidth = width;
    m_autoHeight = height;
    UpdateSize();
}

void CTextDrawer::SetFont(IFont& font)
{
    // Cloned before the old font is deleted, because the argument may be m_font itself.
    IFont* clone = font.Clone();
    delete m_font;
    m_font = clone;
    m_remeasure = true;
    RequestRedraw();
    UpdateSize();
}

void CTextDrawer::SetTextFormat(const CTextFormat& format)
{
    m_format = format;
    RequestRedraw();
    // No new measurement is needed: the extents do not depend on m_format, which enters only in
    // TextBoxSize.
    UpdateSize();
}

void CTextDrawer::OnTextChanged()
{
    m_remeasure = true;
    RequestRedraw();
    UpdateSize();
}

void CTextDrawer::UpdateSize()
{
    // Without automatic sizing the stale mark stays set, and measuring is left to GetPreferredSize
    // or Draw.
    if (!m_autoWidth && !m_autoHeight)
        return;
    if (m_remeasure)
    {
        m_remeasure = false;
        m_extents = MeasureText(SourceText(m_source), m_font, nullptr);
    }
    const Core::C2DSize box = TextBoxSize(m_extents.size, m_format);
    const Core::C2DSize current = GetSize();
    // A fixed direction keeps its value: with only the width automatic, a box of 80 x 12 and a
    // current size of 50 x 30 give 80 x 30.
    SetSize(Core::C2DSize(m_autoWidth ? box.width : current.width, m_autoHeight ? box.height : current.height));
}

Core::C2DSize CTextDrawer::GetPreferredSize(IDrawSurface* surface)
{
    if (m_remeasure)
    {
        m_remeasure = false;
        m_extents = MeasureText(SourceText(m_source), m_font, surface);
    }
    return TextBoxSize(m_extents.size, m_format);
}

// Expects the surface to have the right font already, since widths are measured with it. Modes
// other than the three tested here return the text as it is.
std::string CTextDrawer::FitText(IDrawSurface& surface, const std::string& text) const
{
    if (m_fitMode != kFitTruncate && m_fitMode != kFitEllipsis && m_fitMode != kFitAbbreviate)
        return text;
    const int available = GetSize().width;
    // The full text is rounded up, so 50.2 in a width of 50 needs 51 and is shortened; shortened
    // candidates are rounded to nearest instead.
    int needed = static_cast<int>(std::ceil(surface.GetFont().GetTextSize(text.c_str(), 1).x));
    std::string copy = text;
    while (available < needed && !copy.empty())
    {
        if (m_fitMode == kFitAbbreviate)
        {
            // Each round abbreviates the original text again, with a limit one below the length of
            // the last result, rather than abbreviating an abbreviation.
            copy = Abbreviate(text.c_str(), static_cast<int>(copy.size()) - 1, true);
            needed = TextWidthRoundedDown(surface, copy);
            continue;
        }
        copy.resize(LengthWithoutLastCharacter(copy));
        // The dots are measured along with the text, so the result has room for them.
        needed = TextWidthRoundedDown(surface, m_fitMode == kFitEllipsis ? copy + "..." : copy);
    }
    if (copy == text)
        return text;
    // The dots are added here because copy never contains them; they appear even if no character
    // was left.
    return m_fitMode == kFitEllipsis ? copy + "..." : copy;
}

void CTextDrawer::Draw(IDrawSurface& surface)
{
    // Paired with RestoreState at the end, so the colour and font set here do not remain on the
    // caller's surface.
    surface.SaveState();
    const Core::C2DSize size = GetSize();
    const Core::C2DRectangle area(Core::C2DPoint(0, 0), size);
    if (!m_transparentBackground)
    {
        SetSourceColor(surface, m_backgroundColor, m_opacity);
        FillRectangle(surface, area);
    }
    SetSourceColor(surface, m_textColor, m_opacity);
    // Must precede FitText, which measures with the surface's current font.
    surface.GetFont().SetFont(m_font);

    const std::string source = SourceText(m_source);
    std::string text = source;
    if (m_transform == kTransformLower)
        text = ToLowerText(source.c_str());
    else if (m_transform == kTransformUpper)
        text = ToUpperText(source.c_str());
    text = FitText(surface, text);

    const Core::CDoubleRectangle* extents = nullptr;
    // A text changed by case or fitting has other extents than the cached ones, so null is passed
    // for it. Lower-casing a text that is already lower case still compares equal and uses the
    // cache.
    if (text == source)
    {
        if (m_remeasure)
        {
            m_remeasure = false;
            m_extents = MeasureText(source.c_str(), m_font, &surface);
        }
        extents = &m_extents;
    }
    DrawTextInRect(surface, text.c_str(), area, m_format, extents);
    surface.RestoreState();
}

} // namespace Orvex::Graphics
