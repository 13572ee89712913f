#pragma once

#include "Orvex/Audio/VST3Host/VST3HostLimits.h"
#include "Platform/PluginFormats/Vst3.h"
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include <cstddef>
#include <vector>

namespace Orvex::Audio::VST3Host
{

// A memory stream a plug-in writes its state into: writes that would take it
// past the state limit fail, so a plug-in that writes without end cannot
// exhaust the host's memory.
class CVST3StateStream : public Steinberg::MemoryStream
{
public:
    explicit CVST3StateStream(Steinberg::int64 limit = VST3HostLimits::kMaxStateBytes) : m_limit(limit) {}

    Steinberg::tresult PLUGIN_API write(void* buffer, Steinberg::int32 numBytes,
                                        Steinberg::int32* numBytesWritten = nullptr) override;

private:
    Steinberg::int64 m_limit;
};

// The component's state (getState) as bytes; false when it refuses or
// writes beyond the limit.
bool GetVST3ComponentState(Steinberg::Vst::IComponent* component, std::vector<unsigned char>& out);
// The controller's own state likewise.
bool GetVST3ControllerState(Steinberg::Vst::IEditController* controller, std::vector<unsigned char>& out);

// Hands bytes to the plug-in as a stream bounded to them: the component's
// setState, then the controller's setComponentState from the start again.
// Answers the component's verdict; empty bytes reach nobody.
bool SetVST3ComponentState(Steinberg::Vst::IComponent* component, Steinberg::Vst::IEditController* controller,
                           const unsigned char* data, std::size_t size);
// The controller's own state, bounded likewise.
bool SetVST3ControllerState(Steinberg::Vst::IEditController* controller, const unsigned char* data,
                            std::size_t size);

} // namespace Orvex::Audio::VST3Host
