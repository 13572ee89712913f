#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::Core
{
class ICapture;
}

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::Layout
{
class CTableLayoutCell;
}

namespace Orvex::Audio::Plugin
{
class CMIDIEventLearner;
class CMIDISettingsTableBuilder;
class IMIDIEventSetting;

// What the two control setup dialogs share: a top-level window without Ok or
// Cancel whose controls, built in code at each creation of the window, edit a
// setting at once through the parameters of a private model; a MIDI learner
// behind "Learn"; every edit wrapped in a begin and an end capture of the
// opener's capture and announced by the edit-started event. Closing the
// window switches learning off and destroys the controls; the model and the
// learner stay for the next opening. GUI thread only.
class CControlSetupDialogBase : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    ~CControlSetupDialogBase() override;

    CControlSetupDialogBase(const CControlSetupDialogBase&) = delete;
    CControlSetupDialogBase& operator=(const CControlSetupDialogBase&) = delete;

    bool Create(Platform::Windowing::WindowHandle owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    Core::IEventProvider& GetEditStartedEvent() { return m_editStarted; }
    CMIDIEventLearner& GetLearner() { return *m_learner; }
    // A parameter of the private model by id; null when the dialog has none.
    DataModel::ICaptureParam* FindParam(const char* id) const;
    AppEngine::CSkinModel& GetModel() { return m_model; }
    // The native controls of the open window, in the order they were built.
    const std::vector<std::unique_ptr<GUI::CWidget>>& GetControls() const { return m_controls; }
    // The columns of the table laid out at the last creation of the window.
    std::int32_t GetColumnCount() const { return m_columnCount; }
    GUI::CLightWidgetAdapter& GetContentAdapter() { return m_content; }

protected:
    // capture: the opener's, not owned, outlives the dialog.
    explicit CControlSetupDialogBase(Core::ICapture& capture);

    // For the derived constructor, once the learner exists.
    void SetLearner(std::unique_ptr<CMIDIEventLearner> learner);
    // Registers the parameters every dialog has: "midiEnabled", "channel"
    // (minimum to 16) and "number" over the setting.
    void AddEventParams(IMIDIEventSetting& setting, int minimumChannel);
    // "learn" over the learner; registered last.
    void AddLearnParam();
    // Registers a parameter the model owns.
    void AddParam(const char* id, DataModel::ICaptureParam* param);

    virtual Core::CCharString MakeTitle() const = 0;
    // Fills the header row and the control row.
    virtual void BuildTable(Layout::CTableLayoutCell& table) = 0;

    // Cells of the table; each control is built only when its parameter
    // exists, and joins the dialog's capture.
    void AddHeader(Layout::CTableLayoutCell& table, const char* first, const char* second, bool secondBold);
    void AddEmpty(Layout::CTableLayoutCell& table);
    // The headers and the controls of the columns every dialog has: "Enable
    // MIDI", channel, CC (and, for the controls, "Learn").
    void AddEventHeaders(Layout::CTableLayoutCell& table, const char* channelHint);
    void AddEventControls(Layout::CTableLayoutCell& table);
    void AddCheckBox(Layout::CTableLayoutCell& table, const char* id);
    void AddNumberBox(Layout::CTableLayoutCell& table, const char* id);
    void AddLearnButton(Layout::CTableLayoutCell& table);
    // The 13 curve names, reversed on an output dialog; the item index is
    // the curve code either way.
    void AddCurveList(Layout::CTableLayoutCell& table, const char* id, bool reversed);
    // A vertical-drag text of the parameter, its unit shown when it has one.
    void AddRangeText(Layout::CTableLayoutCell& table, const char* id, int height);

private:
    CMIDISettingsTableBuilder Builder();
    void JoinCapture(DataModel::ICaptureParam& param);
    void CleanUp();

    std::unique_ptr<CMIDIEventLearner> m_learner;
    // After the learner: its parameter goes first.
    AppEngine::CSkinModel m_model;
    std::vector<std::pair<std::string, DataModel::ICaptureParam*>> m_params;
    GUI::CLightWidgetAdapter m_content;
    std::vector<std::unique_ptr<GUI::CWidget>> m_controls;
    Core::TCommand<Core::ICapture> m_beginCommand;
    Core::TCommand<Core::ICapture> m_endCommand;
    std::vector<DataModel::ICaptureParam*> m_hooked;
    Core::CEventProvider m_editStarted;
    Core::TCommand<Core::CEventProvider> m_editStartedCommand;
    std::int32_t m_columnCount = 0;
};

} // namespace Orvex::Audio::Plugin
