#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CGeneralSettingsPane.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDICCSettingsPane.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CTabWidget.h"
#include "Orvex/Serialization/ISerializable.h"

#include <memory>
#include <vector>

namespace Orvex::Audio::Plugin
{

// The modal window that edits, over copies the opener hands in, the skin
// choice and refresh rate ("General"), and the MIDI CC settings of the input
// ("Control Input") and output ("Control Output") parameters; a page shows
// only when it has something to edit. The dialog only answers whether "Ok"
// was pressed: the opener writes the copies back. It remembers its selected
// tab in its stored form. GUI thread only.
class CPluginSettingsDialog : public GUI::CWindow,
                              public GUI::CWidgetEventsTarget,
                              public virtual Serialization::ISerializable
{
public:
    enum EPage
    {
        kGeneralPage = 0,
        kInputPage = 1,
        kOutputPage = 2
    };

    // None is owned; all outlive the dialog. The values may be null.
    CPluginSettingsDialog(IConstMIDICCMessage& source, DataModel::CCaptureText& skinPath,
                          const CMIDICCSettingsPane::Params& inputParams, CMIDICCSettingsPane::Settings& inputSettings,
                          const CMIDICCSettingsPane::Params& outputParams,
                          CMIDICCSettingsPane::Settings& outputSettings, Core::TValue<double>* refreshRate,
                          Core::TValue<bool>* useGlobalSkin, Core::TValue<bool>* useGlobalInput,
                          Core::TValue<bool>* useGlobalOutput, Core::TValue<bool>* sendMIDI);
    ~CPluginSettingsDialog() override;

    void SetSkinSelectionEnabled(bool enabled) { m_generalPane.SetSkinSelectionEnabled(enabled); }
    // Selects the tab of the page where that page is present; nothing for a
    // negative page or a page without its tab.
    void SelectPage(int page);
    // Runs the modal loop with the owner disabled; true when "Ok" ended it.
    virtual bool RunModal();

    bool Create(Platform::Windowing::WindowHandle owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // "v" 0, then "tab", the selected tab position.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // Selects the stored tab when both keys read.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // The pages present, in tab order.
    std::vector<EPage> GetPresentPages() const;
    GUI::Widgets::CTabWidget& GetTabWidget() { return m_tabs; }
    GUI::Widgets::CButton& GetOkButton() { return m_okButton; }
    GUI::Widgets::CButton& GetCancelButton() { return m_cancelButton; }
    CGeneralSettingsPane& GetGeneralPane() { return m_generalPane; }
    CMIDICCSettingsPane& GetInputPane() { return m_inputPane; }
    CMIDICCSettingsPane& GetOutputPane() { return m_outputPane; }
    bool GetResult() const { return m_result; }

private:
    void OnOk();
    void OnCancel();

    std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_okCommand;
    std::unique_ptr<Core::TCommand<CPluginSettingsDialog>> m_cancelCommand;
    GUI::Widgets::CTabWidget m_tabs;
    CGeneralSettingsPane m_generalPane;
    CMIDICCSettingsPane m_inputPane;
    CMIDICCSettingsPane m_outputPane;
    GUI::Widgets::CButton m_okButton;
    GUI::Widgets::CButton m_cancelButton;
    CMIDICCSettingsPane::Settings& m_inputSettings;
    CMIDICCSettingsPane::Settings& m_outputSettings;
    bool m_result = false;
};

} // namespace Orvex::Audio::Plugin
