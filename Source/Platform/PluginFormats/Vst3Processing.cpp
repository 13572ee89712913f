/*
 * Counts an arrangement's speakers by clearing the lowest set bit until none remain: 0b1011,
 * 0b1010, 0b1000, 0 gives 3.
 */
#include "Platform/PluginFormats/Vst3Processing.h"

namespace Steinberg::Vst::SpeakerArr
{

int32 getChannelCount(SpeakerArrangement arrangement)
{
    int32 count = 0;
    for (; arrangement != 0; arrangement &= arrangement - 1)
        ++count;
    return count;
}

} // namespace Steinberg::Vst::SpeakerArr
