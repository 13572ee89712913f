/*
 * Adds colour stops to a pattern that is otherwise selected, extended and filtered through
 * IDrawPattern like the other patterns.
 */
#pragma once

#include "Orvex/Graphics/IDrawPattern.h"

namespace Orvex::Graphics
{

class IGradientDrawPattern : public virtual IDrawPattern
{
public:
    // Offsets 0..1.
    virtual void AddColorStopRGB(double offset, double r, double g, double b) = 0;
    virtual void AddColorStopRGBA(double offset, double r, double g, double b, double a) = 0;
    ~IGradientDrawPattern() override = default;
};

} // namespace Orvex::Graphics
