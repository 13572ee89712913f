#pragma once

#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

namespace Orvex::Audio::Plugin
{

class IPackageInfo;

// The plug-in internals over the process-wide static settings of the
// plug-in's module.
class CAudioPluginInternals : public CAudioPluginInternalsBase
{
public:
    using CAudioPluginInternalsBase::GetStaticSettings;

    CAudioPluginInternals(const PluginDefinition& definition, const char* hostKindName,
                          System::ITimerProvider* timers = nullptr);

    // The module's folders and default settings, built on the first call from
    // that call's package information (may be null) and kept until the
    // process ends. Any thread.
    static IStaticSettings& GetStaticSettings(const IPackageInfo* packageInfo);
};

} // namespace Orvex::Audio::Plugin
