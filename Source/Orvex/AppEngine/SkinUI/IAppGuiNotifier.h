#pragma once

namespace Orvex::AppEngine
{

// How an application widget tells its host that it changed. GUI thread only.
class IAppGuiNotifier
{
public:
    // The rectangle (widget pixels) must be drawn again.
    virtual void Invalidate(int x, int y, int width, int height) = 0;
    // The widget's graphics report another width or height: the host takes
    // them (an axis of -1 keeps its present size).
    virtual void SizeChanged() = 0;
    virtual ~IAppGuiNotifier() = default;
};

} // namespace Orvex::AppEngine
