// The layout pieces the preferences' pages share: groups, spacers, label
// widgets and the options their cells take. GUI thread only.
#pragma once

#include "Orvex/Layout/CLayoutOptions.h"

namespace Orvex::Graphics
{
class CTextDrawer;
}

namespace Orvex::GUI::LightWidgets
{
class CTextLightWidget;
}

namespace Orvex::Layout
{
class CGroupLayoutCell;
}

namespace OrvexExt::StandAlonePlugin::PrefsLayout
{

// Cell alignments (horizontal: left, centre, right; vertical: top, centre,
// bottom).
constexpr int kAlignStart = 0;
constexpr int kAlignCenter = 1;
constexpr int kAlignEnd = 2;
// The window colour's kind for GetSystemRGBColor.
constexpr int kWindowColorKind = 3;
// The height given to drop-down lists, buttons and check boxes.
constexpr int kControlHeight = 22;

// A row or column sized to its children.
Orvex::Layout::CGroupLayoutCell* Group(int spacing, int layoutType);
// An empty group of that height.
Orvex::Layout::CGroupLayoutCell* Space(int height);
// Left, centred vertically.
Orvex::Layout::CLayoutOptions LeftAligned();
// Centred, with a flex.
Orvex::Layout::CLayoutOptions Flex(float flex);
// One line in the default font over the window colour, left and
// centred vertically; sized to the text, or that wide with the text's height.
// The caller owns it.
Orvex::GUI::LightWidgets::CTextLightWidget* MakeLabel(const char* text, int width);
void ApplyLabelLook(Orvex::Graphics::CTextDrawer& drawer);

} // namespace OrvexExt::StandAlonePlugin::PrefsLayout
