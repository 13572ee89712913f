#pragma once

#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Core
{
class IDestroy;
class IEventProvider;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::Audio::Plugin
{

// What the plug-in model uses of a markup model: its name, its persistent
// values, its enabled state, a message log for loading reports, a list of
// objects that die with it, and two watch events. Bound to the thread it was
// made for; deleted through this interface.
class ISkinModel : public virtual Serialization::ISerializable
{
public:
    // May be empty, never null.
    virtual const char* GetName() const = 0;
    virtual bool IsEnabled() const = 0;
    virtual void SetEnabled(bool enabled) = 0;
    virtual Core::IEventProvider& GetEnabledChangedEvent() = 0;
    // Null detaches the log.
    virtual void SetMessageLog(Core::IMessageLog* log) = 0;
    // Takes ownership: the object is deleted with the model.
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;
    // Fired when any watched object signals a change.
    virtual Core::IEventProvider& GetWatchChangedEvent() = 0;
    // Fired when an object watched by the capture listener signals a change.
    virtual Core::IEventProvider& GetCaptureWatchEvent() = 0;
    ~ISkinModel() override = default;
};

} // namespace Orvex::Audio::Plugin
