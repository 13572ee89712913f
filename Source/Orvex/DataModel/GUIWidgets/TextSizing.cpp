#include "Orvex/DataModel/GUIWidgets/TextSizing.h"

#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/TextFunctions.h"

#include <cmath>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// A scale that is not a positive number gives empty sizes rather than
// negative or undefined ones.
bool ScaleUsable(double pixelScale)
{
    return std::isfinite(pixelScale) && pixelScale > 0.0;
}

} // namespace

Core::C2DSize ApplyTextSizing(Graphics::CTextDrawer& drawer, int width, int height, double pixelScale)
{
    const bool followWidth = width < 0;
    const bool followHeight = height < 0;
    if (followWidth)
    {
        Graphics::CTextFormat format = drawer.GetTextFormat();
        format.flags = static_cast<std::uint8_t>(format.flags & ~Graphics::CTextFormat::kWordBreak);
        drawer.SetTextFormat(format);
    }
    drawer.SetAutoSizeWH(followWidth, followHeight);

    // The drawer lays its text out on one line, so the box does not depend
    // on the width it is measured for.
    const Core::C2DSize measured = drawer.GetPreferredSize(nullptr);
    const bool usable = ScaleUsable(pixelScale);
    const auto toPixels = [&](int size) { return usable ? Graphics::Detail::RoundHalfAway(size * pixelScale) : 0; };
    const auto toLayout = [&](int size) { return usable ? Graphics::Detail::RoundHalfAway(size / pixelScale) : 0; };

    drawer.SetSize(Core::C2DSize(followWidth ? measured.width : toPixels(width),
                                 followHeight ? measured.height : toPixels(height)));
    return Core::C2DSize(followWidth ? toLayout(measured.width) : width,
                         followHeight ? toLayout(measured.height) : height);
}

} // namespace Orvex::DataModel::GUIWidgets
