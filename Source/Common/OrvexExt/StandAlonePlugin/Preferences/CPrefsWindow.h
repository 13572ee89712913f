#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Preferences/CGeneralPrefsPane.h"
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CMIDIDevicesSelectPane.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CTabWidget.h"
#include "Orvex/System/TAsyncCommand.h"

#include <memory>

namespace Orvex::Audio::Plugin
{
class IConstMIDICCMessage;
class IPackageInfo;
} // namespace Orvex::Audio::Plugin

namespace OrvexExt::StandAlonePlugin
{

class CAudioMIDIEngine;

// The "Audio/MIDI Preferences" window: the "General", "MIDI In" and "MIDI
// Out" pages over the engine, which they edit at once (there is no cancel),
// and "Ok". It owns the engine's settings file, audio-midi-setup.xml, in the
// maker's folder of the user's application data: LoadSettings reads it,
// SaveSettings writes it, and every closing of the window (Ok, Escape, the
// close box) writes it. The selected tab is kept across closings within one
// run. GUI thread only.
class CPrefsWindow : public Orvex::GUI::CWindow, public Orvex::GUI::CWidgetEventsTarget
{
public:
    // None is owned; each outlives the window. The package info names the
    // settings folder ("Tollan Audio" without one); the source feeds the tap
    // tempo's learning. Both may be null.
    CPrefsWindow(CAudioMIDIEngine& engine, const Orvex::Audio::Plugin::IPackageInfo* packageInfo,
                 Orvex::Audio::Plugin::IConstMIDICCMessage* midiSource);
    ~CPrefsWindow() override;
    CPrefsWindow(const CPrefsWindow&) = delete;
    CPrefsWindow& operator=(const CPrefsWindow&) = delete;

    // Creates the window when it is closed (centred on the screen) and shows
    // it; brings it to the front in every case.
    void Show();
    using CWindow::Show;
    // True only when the file was read and the engine took it; otherwise
    // the engine keeps what it had (or what it could read).
    bool LoadSettings();
    // Writes nothing when the engine cannot describe itself; a failed write
    // is not reported.
    void SaveSettings();
    const char* GetSettingsPath() const { return m_settingsPath.GetString(); }

    bool Create(Platform::Windowing::WindowHandle owner) override;
    Orvex::GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const Orvex::GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const Orvex::GUI::IEvent& event) override;

    Orvex::GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
    Orvex::GUI::Widgets::CTabWidget& GetTabWidget() { return m_tabs; }
    CGeneralPrefsPane& GetGeneralPane() { return m_generalPane; }
    CMIDIDevicesSelectPane& GetMIDIInPane() { return m_midiInPane; }
    CMIDIDevicesSelectPane& GetMIDIOutPane() { return m_midiOutPane; }

private:
    void OnOk();

    CAudioMIDIEngine& m_engine;
    Orvex::Core::CCharString m_settingsPath;
    Orvex::System::TAsyncCommand<CPrefsWindow> m_okCommand;
    Orvex::GUI::Widgets::CButton m_okButton;
    Orvex::GUI::Widgets::CTabWidget m_tabs;
    CGeneralPrefsPane m_generalPane;
    CMIDIDevicesSelectPane m_midiInPane;
    CMIDIDevicesSelectPane m_midiOutPane;
    std::unique_ptr<Orvex::GUI::CWidgetLayoutCell> m_root;
};

} // namespace OrvexExt::StandAlonePlugin
