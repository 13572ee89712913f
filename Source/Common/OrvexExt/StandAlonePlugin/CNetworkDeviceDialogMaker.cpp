/*
 * Passes the network device's request for a settings window on to the modal dialog, through a
 * maker that a static object registers at program start.
 */
#include "Common/OrvexExt/StandAlonePlugin/CNetworkDeviceDialogMaker.h"

#include "Common/OrvexExt/StandAlonePlugin/Audio/IO/CNetworkAudioDevicePrefsDialog.h"
#include "Orvex/Audio/IO/CNetworkAudioDevice.h"

namespace OrvexExt::StandAlonePlugin
{

void CNetworkDeviceDialogMaker::ShowNetworkDeviceDialog(Orvex::Audio::IO::CNetworkAudioDevice& device,
                                                        Platform::Windowing::WindowHandle parent)
{
    Orvex::Audio::IO::CNetworkAudioDevicePrefsDialog::Run(device, parent);
}

namespace
{

// The device's "..." opens the dialog as soon as the library is in the program.
struct SInstallDialogMaker
{
    SInstallDialogMaker() { Orvex::Audio::IO::CNetworkAudioDevice::SetDialogMaker(&maker); }
    // This body runs before the member is destroyed, so the registered pointer is withdrawn while
    // the maker still exists.
    ~SInstallDialogMaker() { Orvex::Audio::IO::CNetworkAudioDevice::SetDialogMaker(nullptr); }
    CNetworkDeviceDialogMaker maker;
};

const SInstallDialogMaker g_install;

} // namespace

} // namespace OrvexExt::StandAlonePlugin
