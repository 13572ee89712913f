#pragma once

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

class IFont;

class IDrawFont
{
public:
    // Mode 1 (a typographic line): from the font's ascent to its descent;
    // mode 0 (and any other): the ink box. Both span the advance.
    virtual Orvex::Core::CDoubleRectangle GetTextExtents(const char* text, int mode) = 0;
    virtual Orvex::Core::CDoublePoint GetTextSize(const char* text, int mode) = 0;
    // cairo's toy font selection: slant 0 normal, 1 italic; weight 0 normal,
    // 1 bold.
    virtual void SelectFontFace(const char* family, int slant, int weight) = 0;
    virtual void SetFontSize(double size) = 0;
    // Null returns to cairo's default face.
    virtual void SetNativeFont(NativeFont font) = 0;
    virtual void SetFont(IFont* font) = 0;
    virtual ~IDrawFont() = default;
};

} // namespace Orvex::Graphics
