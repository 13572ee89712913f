/*
 * Adds colour stops to the pattern handle of CairoPattern, whose constructor it inherits and whose
 * destructor drops the cairo reference.
 */
#pragma once

#include "Orvex/Graphics/CairoPattern.h"
#include "Orvex/Graphics/IGradientDrawPattern.h"

namespace Orvex::Graphics
{

class CairoGradientPattern : public CairoPattern, public IGradientDrawPattern
{
public:
    using CairoPattern::CairoPattern;
    ~CairoGradientPattern() override = default;

    void AddColorStopRGB(double offset, double r, double g, double b) override;
    void AddColorStopRGBA(double offset, double r, double g, double b, double a) override;
};

} // namespace Orvex::Graphics
