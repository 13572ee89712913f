#pragma once

#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::Audio::IO
{

class CNetworkAudioDevice;

// Shows the network audio device's settings dialog: installed by the skin
// objects' layer with CNetworkAudioDevice::SetDialogMaker. GUI thread.
class INetworkDeviceDialogMaker
{
public:
    // Modal over the parent window; writes the settings with the device's
    // setters and calls NotifySettingsChanged when they changed.
    virtual void ShowNetworkDeviceDialog(CNetworkAudioDevice& device, Platform::Windowing::WindowHandle parent) = 0;
    virtual ~INetworkDeviceDialogMaker() = default;
};

} // namespace Orvex::Audio::IO
