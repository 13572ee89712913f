/*
 * Passes the held text to the base as an unowned default; as the first base, the holder outlives
 * the tooltip's disconnecting.
 */
#include "Orvex/GUI/Widgets/CTooltip.h"

namespace Orvex::GUI::Widgets
{

CTooltip::CTooltip(int style) : CTooltipBase(&GetHeld(), style, false) {}

CTooltip::~CTooltip() = default;

} // namespace Orvex::GUI::Widgets
