#pragma once

#include "Orvex/Audio/IO/INetworkDeviceDialogMaker.h"

namespace OrvexExt::StandAlonePlugin
{

// Shows the network audio device's settings in its skin dialog. The library
// installs one with CNetworkAudioDevice::SetDialogMaker when it loads. GUI
// thread.
class CNetworkDeviceDialogMaker : public Orvex::Audio::IO::INetworkDeviceDialogMaker
{
public:
    void ShowNetworkDeviceDialog(Orvex::Audio::IO::CNetworkAudioDevice& device,
                                 Platform::Windowing::WindowHandle parent) override;
};

} // namespace OrvexExt::StandAlonePlugin
