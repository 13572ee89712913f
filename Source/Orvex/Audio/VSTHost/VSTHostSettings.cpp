/*
 * Keeps the one settings record, built on the first call.
 */
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"

namespace Orvex::Audio::VSTHost
{

VSTHostSettings& GetVSTHostSettings()
{
    static VSTHostSettings settings;
    return settings;
}

} // namespace Orvex::Audio::VSTHost
