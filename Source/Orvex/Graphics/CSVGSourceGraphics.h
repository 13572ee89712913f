#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CSVGGraphics.h"

#include <string>

namespace Orvex::Graphics
{

// An inline SVG drawing of a skin: the element's attributes and inner markup,
// written out as a whole document at the graphics' size (lazily, at the next
// draw, hit test or transparency query after a change) and parsed into the
// embedded SVG graphics with the current colour. GUI thread.
class CSVGSourceGraphics : public C2DGraphicsBase
{
public:
    CSVGSourceGraphics() = default;

    // attributes may be null (none); both are copied.
    void SetSource(const char* markup, const Containers::IConstNamedAttributes* attributes);
    void SetContent(const char* markup);
    const char* GetContent() const { return m_content.c_str(); }
    void SetScale(double scale);
    void SetHMargin(double margin);
    void SetVMargin(double margin);
    void SetColor(const Core::CRGBColor& color);

    void Draw(IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;
    // The inner graphics get the size less the margins.
    void SetSize(const Core::C2DSize& size) override;
    // The drawing's own size at the scale, plus the margins.
    void UpdateSize();

    // The document last written (empty before the first).
    const std::string& GetDocument() const { return m_document; }
    CSVGGraphics& GetGraphics() { return m_graphics; }

private:
    void Changed();
    void Rebuild(bool withSize);

    Containers::CNamedAttributes m_attributes;
    std::string m_content;
    CSVGGraphics m_graphics;
    double m_scale = 1.0;
    double m_hMargin = 0;
    double m_vMargin = 0;
    Core::CRGBColor m_color;
    bool m_needsRebuild = false;
    std::string m_document;
};

} // namespace Orvex::Graphics
