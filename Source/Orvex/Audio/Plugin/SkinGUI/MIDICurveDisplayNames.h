#pragma once

namespace Orvex::Audio::Plugin
{

// The names the editors show for the 13 response-curve codes of a MIDI CC
// setting: "Fast 5" (code 0) through "Linear" (6) to "Slow 5" (12). Null
// outside 0..12.
const char* GetMIDICurveDisplayName(int curve);

} // namespace Orvex::Audio::Plugin
