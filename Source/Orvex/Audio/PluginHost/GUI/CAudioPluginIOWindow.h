#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWindow.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::DSP
{
class CProcessorIOMap;
}

namespace Orvex::Audio::Plugin
{
class IAudioProcessor;
}

namespace Orvex::DataModel::GUIWidgets
{
class CGUISysParamCheckBox;
class CGUISysParamDropDownList;
} // namespace Orvex::DataModel::GUIWidgets

namespace Orvex::GUI
{
class CWidget;
namespace Widgets
{
class CButton;
class CDropDownList;
} // namespace Widgets
} // namespace Orvex::GUI

namespace Orvex::Layout
{
class CTableLayoutCell;
}

namespace Orvex::Audio::PluginHost
{

// The modal dialog that wires a hosted plug-in's channels to the hosting
// side, editing an I/O map in place: how many inputs and outputs the plug-in
// gets (or automatic), the hosting-side channel of each hosted input and
// output ("None" for none) and the muting of unreached outputs. The controls
// are built each time the native window is made and cleared when it goes.
// GUI thread only.
class CAudioPluginIOWindow : public GUI::CWindow, public GUI::CWidgetEventsTarget
{
public:
    // Neither the map nor the processor is owned; both outlive the window.
    // The hosted channel counts are those of the processor's current I/O
    // configuration.
    CAudioPluginIOWindow(DSP::CProcessorIOMap& map, const Plugin::IAudioProcessor& processor,
                         std::int32_t hostInputsCount, std::int32_t hostOutputsCount);
    ~CAudioPluginIOWindow() override;
    CAudioPluginIOWindow(const CAudioPluginIOWindow&) = delete;
    CAudioPluginIOWindow& operator=(const CAudioPluginIOWindow&) = delete;

    // Makes the window owned by the owner (or none), shows it, runs it
    // modally with the owner disabled; true when "Ok" ended it.
    bool DoModal(Platform::Windowing::WindowHandle owner);
    using GUI::CWindow::DoModal;

    bool Create(Platform::Windowing::WindowHandle owner) override;
    GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;

    // The controls of the open window (null or empty while it has none).
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetInputsCountList() const { return m_inputsCountList; }
    DataModel::GUIWidgets::CGUISysParamDropDownList* GetOutputsCountList() const { return m_outputsCountList; }
    const std::vector<GUI::Widgets::CDropDownList*>& GetInputRows() const { return m_inputRows; }
    const std::vector<GUI::Widgets::CDropDownList*>& GetOutputRows() const { return m_outputRows; }
    DataModel::GUIWidgets::CGUISysParamCheckBox* GetMuteCheckBox() const { return m_muteBox; }
    GUI::Widgets::CButton* GetOkButton() const { return m_okButton; }
    GUI::Widgets::CButton* GetCancelButton() const { return m_cancelButton; }
    bool IsInputGroupEnabled() const { return m_inputGroupEnabled; }
    bool IsOutputGroupEnabled() const { return m_outputGroupEnabled; }
    std::int32_t GetResult() const { return m_result; }

    // The parameters over the map that the count lists and the check box show.
    DataModel::ICaptureParam& GetInputsCountParam() { return *m_inputsCountParam; }
    DataModel::ICaptureParam& GetOutputsCountParam() { return *m_outputsCountParam; }
    DataModel::ICaptureParam& GetMuteParam() { return *m_muteParam; }

private:
    class CRowCommand;
    class CEndCommand;

    void BuildControls(Layout::CTableLayoutCell& table);
    void AddCountRow(Layout::CTableLayoutCell& table, const char* label, DataModel::ICaptureParam& param,
                     const char* entryFormat, std::int32_t hostedCount, std::int32_t automaticCount,
                     DataModel::GUIWidgets::CGUISysParamDropDownList*& list);
    void AddChannelRows(Layout::CTableLayoutCell& table, const char* title, std::int32_t count, bool output);
    void AddButtons(Layout::CTableLayoutCell& table);
    void Place(Layout::CTableLayoutCell& table, std::unique_ptr<GUI::CWidget> control, int width, int height);
    void OnCountChanged();
    void UpdateEnabling();
    void FillRows();
    void OnRowChanged(bool output, std::int32_t index);
    void OnOk();
    void OnCancel();
    void ClearControls();

    DSP::CProcessorIOMap& m_map;
    std::int32_t m_hostInputsCount;
    std::int32_t m_hostOutputsCount;
    std::int32_t m_hostedInputsCount;
    std::int32_t m_hostedOutputsCount;
    std::unique_ptr<DataModel::ICaptureParam> m_inputsCountParam;
    std::unique_ptr<DataModel::ICaptureParam> m_outputsCountParam;
    std::unique_ptr<DataModel::ICaptureParam> m_muteParam;
    Core::TCommand<CAudioPluginIOWindow> m_countChangedCommand;
    Core::TCommand<CAudioPluginIOWindow> m_okCommand;
    Core::TCommand<CAudioPluginIOWindow> m_cancelCommand;
    std::vector<std::unique_ptr<CRowCommand>> m_rowCommands;

    GUI::CLightWidgetAdapter m_content;
    std::vector<std::unique_ptr<GUI::CWidget>> m_controls;
    DataModel::GUIWidgets::CGUISysParamDropDownList* m_inputsCountList = nullptr;
    DataModel::GUIWidgets::CGUISysParamDropDownList* m_outputsCountList = nullptr;
    std::vector<GUI::Widgets::CDropDownList*> m_inputRows;
    std::vector<GUI::Widgets::CDropDownList*> m_outputRows;
    DataModel::GUIWidgets::CGUISysParamCheckBox* m_muteBox = nullptr;
    GUI::Widgets::CButton* m_okButton = nullptr;
    GUI::Widgets::CButton* m_cancelButton = nullptr;
    bool m_inputGroupEnabled = false;
    bool m_outputGroupEnabled = false;

    std::int32_t m_result = 0;
    bool m_updating = false;
};

} // namespace Orvex::Audio::PluginHost
