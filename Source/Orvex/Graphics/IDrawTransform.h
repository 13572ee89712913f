#pragma once

namespace Orvex::Graphics
{

// Each operation multiplies the transformation on the right: it applies
// first to user coordinates.
class IDrawTransform
{
public:
    virtual void Translate(double x, double y) = 0;
    virtual void Scale(double sx, double sy) = 0;
    // Degrees; quarter turns use exact matrices.
    virtual void Rotate(double degrees) = 0;
    virtual ~IDrawTransform() = default;
};

} // namespace Orvex::Graphics
