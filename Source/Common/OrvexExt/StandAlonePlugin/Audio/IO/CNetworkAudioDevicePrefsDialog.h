#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CSkinDialog.h"
#include "Orvex/Core/TCommand.h"

namespace Orvex::Audio::IO
{

class CNetworkAudioDevice;

// The network audio device's settings window: a skin the program carries as
// text, filled from the device when the window is made and written back to
// it, with one settings-changed notification, when the window closes after an
// edit that was not cancelled. "Ok" and "Cancel" end it; Escape cancels. GUI
// thread only.
class CNetworkAudioDevicePrefsDialog : public AppEngine::CSkinDialog
{
public:
    // The device is not owned and outlives the dialog.
    explicit CNetworkAudioDevicePrefsDialog(CNetworkAudioDevice& device);
    ~CNetworkAudioDevicePrefsDialog() override;

    // Modal over the parent window; returns when the dialog has closed.
    static void Run(CNetworkAudioDevice& device, Platform::Windowing::WindowHandle parent);
    // The dialog while Run shows it, else null (tests).
    static CNetworkAudioDevicePrefsDialog* GetOpen();
    // The skin's markup.
    static const char* GetSkinText();

    // A tool window without a close command, owned by the owner.
    bool Create(Platform::Windowing::WindowHandle owner) override;
    // False when the window has no content or the skin did not load.
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // Writes the edits back unless nothing changed or they were cancelled.
    void OnDestroy(const GUI::IEvent& event) override;

private:
    void FillFromDevice();
    void WriteToDevice();
    void OnClosedByUser() { m_cancelled = true; }

    CNetworkAudioDevice& m_device;
    Core::TCommand<CNetworkAudioDevicePrefsDialog> m_closedByUserCommand;
    bool m_cancelled = false;
};

} // namespace Orvex::Audio::IO
