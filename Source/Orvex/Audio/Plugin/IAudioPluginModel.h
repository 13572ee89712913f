#pragma once

#include "Orvex/Core/IEnable.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::AppEngine
{
class ISkinModel;
}

namespace Orvex::Audio::Plugin
{
using ISkinModel = AppEngine::ISkinModel;

// The markup models of one plug-in instance: its own main model, the
// process-wide shared model and the process-wide global model (each may be
// absent).
class IAudioPluginModel : public virtual Core::IEnable
{
public:
    virtual const ISkinModel* GetModel() const = 0;
    virtual ISkinModel* GetModel() = 0;
    virtual const ISkinModel* GetSharedModel() const = 0;
    virtual ISkinModel* GetSharedModel() = 0;
    virtual const ISkinModel* GetGlobalModel() const = 0;
    virtual ISkinModel* GetGlobalModel() = 0;
    // A value watched by the main or the shared model changed.
    virtual Core::IEventProvider& GetModelChangedEvent() = 0;
    // An object watched by their capture listeners signalled a change.
    virtual Core::IEventProvider& GetModelCaptureEvent() = 0;
};

} // namespace Orvex::Audio::Plugin
