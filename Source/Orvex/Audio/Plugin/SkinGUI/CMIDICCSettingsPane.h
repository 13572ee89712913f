#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/Widgets/CScrollablePane.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel::Objects
{
class CCaptureParamLink;
class CMultipleCaptureParamLink;
} // namespace Orvex::DataModel::Objects

namespace Orvex::Layout
{
class CTableLayoutCell;
}

namespace Orvex::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDICCSetting;

// The MIDI CC settings of every parameter of one direction as a table, one
// row per parameter (for the common count of settings and parameters) under
// an "All Parameters" row that sets one column of every row; each row learns
// channel and number from the next messages while its "Learn" is down, one
// row at a time. "Use global setting" greys the table (and "Send MIDI
// events...", input panes only). Every edit goes straight into the settings
// given. The content is built when the pane's window is made and torn down
// when it goes, so a page shows the current values and never learns when it
// opens. GUI thread only.
class CMIDICCSettingsPane : public GUI::Widgets::CScrollablePane, public GUI::CWidgetEventsTarget
{
public:
    using Params = Containers::IConstVector<DataModel::ICaptureParam>;
    using Settings = Containers::IVector<IMIDICCSetting>;

    // None is owned; all outlive the pane. useGlobal may be null.
    CMIDICCSettingsPane(IConstMIDICCMessage& source, const Params& params, Settings& settings,
                        Core::TValue<bool>* useGlobal);
    ~CMIDICCSettingsPane() override;

    // Set by the settings dialog before the window is made.
    void SetOutput(bool output) { m_output = output; }
    bool IsOutput() const { return m_output; }
    void SetSendValue(Core::TValue<bool>* send) { m_send = send; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // What the open page shows (empty without a window).
    std::int32_t GetColumnCount() const { return m_columnCount; }
    std::int32_t GetParameterRowCount() const { return m_rowCount; }
    const std::vector<std::unique_ptr<GUI::CWidget>>& GetControls() const { return m_controls; }
    GUI::CLightWidgetAdapter& GetContentAdapter() { return m_content; }
    // A row's learn parameter, and the "All Parameters" response; null
    // without a window.
    DataModel::ICaptureParam* GetRowLearn(std::int32_t row) const;
    DataModel::ICaptureParam* GetAllResponse() const { return m_allResponse; }

private:
    struct SRow;

    void Build();
    void TearDown();
    void AddHeaderRow(Layout::CTableLayoutCell& table);
    void AddAllRow(Layout::CTableLayoutCell& table);
    void AddParameterRow(Layout::CTableLayoutCell& table, IMIDICCSetting& setting,
                         const DataModel::ICaptureParam& param);
    // Keeps a parameter the pane made; returns it.
    template <typename TParam>
    TParam* Keep(TParam* param);
    DataModel::ICaptureParam* MakeAllParam(int type, double min, double max, double value);
    // Makes the enabled state of a control a target of the use-global link.
    void GreyWithUseGlobal(Core::IEnable& control);

    IConstMIDICCMessage& m_source;
    const Params& m_params;
    Settings& m_settings;
    bool m_output = false;
    Core::TValue<bool>* m_useGlobal;
    Core::TValue<bool>* m_send = nullptr;
    GUI::CLightWidgetAdapter m_content;
    std::vector<std::unique_ptr<GUI::CWidget>> m_controls;
    std::vector<std::unique_ptr<DataModel::IConstCaptureParam>> m_built;
    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParamLink>> m_learnLinks;
    std::vector<std::unique_ptr<DataModel::Objects::CMultipleCaptureParamLink>> m_multipleLinks;
    // Shortcuts into the lists above, valid while the window stands.
    DataModel::IConstCaptureParam* m_lastChannel = nullptr;
    DataModel::IConstCaptureParam* m_lastNumber = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_exclusion = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_useGlobalLink = nullptr;
    DataModel::Objects::CMultipleCaptureParamLink* m_allLinks[4] = {};
    DataModel::ICaptureParam* m_allResponse = nullptr;
    std::vector<DataModel::ICaptureParam*> m_rowLearns;
    std::int32_t m_columnCount = 0;
    std::int32_t m_rowCount = 0;
};

} // namespace Orvex::Audio::Plugin
