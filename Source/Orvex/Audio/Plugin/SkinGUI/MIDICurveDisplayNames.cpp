/*
 * Turns a curve code into its display name by a range-checked index into a constant table.
 */
#include "Orvex/Audio/Plugin/SkinGUI/MIDICurveDisplayNames.h"

#include "Orvex/Audio/Plugin/CMIDICCSetting.h"

namespace Orvex::Audio::Plugin
{

namespace
{

// The position is the curve code, so entry 6 must stay "Linear".
const char* const kDisplayNames[CMIDICCSetting::kCurveCount] = {
    "Fast 5", "Fast 4", "Fast 3", "Fast 2", "Fast 1", "Fast", "Linear",
    "Slow",   "Slow 1", "Slow 2", "Slow 3", "Slow 4", "Slow 5"};

} // namespace

const char* GetMIDICurveDisplayName(int curve)
{
    return curve >= 0 && curve < CMIDICCSetting::kCurveCount ? kDisplayNames[curve] : nullptr;
}

} // namespace Orvex::Audio::Plugin
