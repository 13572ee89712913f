#pragma once

#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/TextFunctions.h"

namespace Orvex::Graphics
{

class IFont;

// One line of text drawn from an observed text value: font, colours, an
// optional background, alignment (rotated too), fitting by truncation,
// ellipsis or abbreviation, case transform, and sizing to the text. The text
// source must outlive the drawer. GUI thread.
class CTextDrawer : public C2DGraphicsBase
{
public:
    enum FitMode
    {
        kFitNone = 0,
        kFitTruncate = 1,
        kFitEllipsis = 2,
        kFitAbbreviate = 3
    };
    enum TextTransform
    {
        kTransformNone = 0,
        kTransformLower = 1,
        kTransformUpper = 2
    };

    CTextDrawer(const Core::TIConstValue<const char*>& source, bool autoSize);
    ~CTextDrawer() override;

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // Honoured only over a transparent background.
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return m_transparentBackground; }

    void SetTextColor(const Core::CRGBColor& color);
    void SetBackgroundColor(const Core::CRGBColor& color);
    void SetTransparentBackground(bool transparent);
    void SetFitTextMode(int mode);
    void SetTextTransform(int transform);
    void SetAutoSize(bool autoSize);
    void SetAutoSizeWH(bool width, bool height);
    // Keeps a clone of the font.
    void SetFont(IFont& font);
    void SetTextFormat(const CTextFormat& format);
    Core::CRGBColor GetTextColor() const { return m_textColor; }
    CTextFormat GetTextFormat() const { return m_format; }

    void UpdateSize();
    // The text box on the surface (null: the shared measuring surface).
    Core::C2DSize GetPreferredSize(IDrawSurface* surface);

private:
    void OnTextChanged();
    // The text fitted to the width by the fit mode, on the surface's font.
    std::string FitText(IDrawSurface& surface, const std::string& text) const;

    const Core::TIConstValue<const char*>& m_source;
    IFont* m_font;
    CTextFormat m_format;
    Core::CRGBColor m_textColor;
    Core::CRGBColor m_backgroundColor;
    bool m_transparentBackground = false;
    bool m_autoWidth;
    bool m_autoHeight;
    int m_fitMode = kFitNone;
    int m_transform = kTransformNone;
    Core::TCommand<CTextDrawer> m_textChanged;
    double m_opacity = 1.0;
    Core::CDoubleRectangle m_extents;
    bool m_remeasure = true;
};

} // namespace Orvex::Graphics
