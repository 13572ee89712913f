#pragma once

#include "Orvex/Audio/Plugin/IConstMIDICCMessage.h"

namespace Orvex::Audio::Plugin
{

// The writable last control change. Each setter stores and fires the changed
// event when a number differs (or force is set), then always fires the
// received event; the events run on the calling thread, so callers keep the
// setters off the audio thread.
class IMIDICCMessage : public virtual IConstMIDICCMessage
{
public:
    virtual void SetChannel(std::int32_t channel) = 0;
    virtual void SetNumber(std::int32_t number) = 0;
    virtual void SetMessage(const MIDICCValues& message, bool force) = 0;
    virtual void CopyFrom(const IConstMIDICCMessage& other, bool force) = 0;
};

} // namespace Orvex::Audio::Plugin
