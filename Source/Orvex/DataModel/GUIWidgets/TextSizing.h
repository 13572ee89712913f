#pragma once

#include "Orvex/Core/C2DSize.h"

namespace Orvex::Graphics
{
class CTextDrawer;
}

namespace Orvex::DataModel::GUIWidgets
{

// The skin's sizing of a text widget from its "width" and "height"
// attributes, in layout units, negative when missing. A missing width clears
// word break (the text never wraps) and lets the width follow the text; a
// missing height lets the height follow the text. The drawer takes its
// placement size in pixels: a given size times the pixel scale, the text's
// own size for the others. Answers the natural size in layout units: a given
// size as written, the text's size divided by the pixel scale (0 when the
// scale is not above 0). Sizes are rounded half away from zero and kept in
// the int32 range. GUI thread.
Core::C2DSize ApplyTextSizing(Graphics::CTextDrawer& drawer, int width, int height, double pixelScale);

} // namespace Orvex::DataModel::GUIWidgets
