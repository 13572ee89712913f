#pragma once

#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

class IFontDescription;

// A font: a description and the native font made from it. One font object
// is used by one thread at a time.
class IFont
{
public:
    // The font's own, modifiable description; a change makes the next
    // GetNativeHandle serve a new native font.
    virtual IFontDescription& GetDescription() = 0;
    virtual const IFontDescription& GetDescription() const = 0;
    virtual double GetCharacterHeight(NativeDC dc) = 0;
    // A new font of the same class with a copy of the description.
    virtual IFont* Clone() const = 0;
    // Null when no font can be made. Valid until the description changes or
    // the font goes.
    virtual NativeFont GetNativeHandle() = 0;
    virtual ~IFont() = default;
};

} // namespace Orvex::Graphics
