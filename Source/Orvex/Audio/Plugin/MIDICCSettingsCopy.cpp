/*
 * Copies MIDI mappings by position into the target's existing objects through their setters, so no
 * entry is added, removed or replaced.
 */
#include "Orvex/Audio/Plugin/MIDICCSettingsCopy.h"

#include "Orvex/Audio/Plugin/IMIDICCSetting.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

void CopyMIDICCSettings(const Containers::IConstVector<IMIDICCSetting>& source,
                        Containers::IVector<IMIDICCSetting>& target)
{
    // The shorter list sets the limit: with 5 source and 3 target entries, indexes 0 to 2 are
    // copied.
    const std::int32_t count = std::min(source.GetCount(), target.GetCount());
    for (std::int32_t i = 0; i < count; ++i)
    {
        const IMIDICCSetting* from = source.GetAt(i);
        IMIDICCSetting* to = target.GetAt(i);
        if (from == nullptr || to == nullptr)
            continue;
        // Each setter that changes a value notifies by itself, so a listener may see a partly
        // copied setting.
        to->SetType(from->GetType());
        to->SetChannel(from->GetChannel());
        to->SetMIDIEnabled(from->IsMIDIEnabled());
        to->SetAutomationEnabled(from->IsAutomationEnabled());
        to->SetNumber(from->GetNumber());
        to->SetCurve(from->GetCurve());
        to->SetMax(from->GetMax());
        to->SetMin(from->GetMin());
    }
}

} // namespace Orvex::Audio::Plugin
