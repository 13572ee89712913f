#pragma once

namespace Orvex::Graphics
{

// A source or mask pattern made by a drawing surface. It keeps a weak link
// to its surface: once the surface is gone, selecting it does nothing and
// deleting it is safe.
class IDrawPattern
{
public:
    virtual void SelectAsSource() = 0;
    virtual void SelectAsMask() = 0;
    // 0 none, 1 repeat, 2 reflect, 3 pad.
    virtual void SetExtend(int extend) = 0;
    // 0 fast, 1 good, 2 best, 3 nearest, 4 bilinear, 5 gaussian.
    virtual void SetFilter(int filter) = 0;
    virtual ~IDrawPattern() = default;
};

} // namespace Orvex::Graphics
