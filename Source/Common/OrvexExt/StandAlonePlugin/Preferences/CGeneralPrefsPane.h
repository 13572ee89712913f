#pragma once

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/System/GUI/CMainThreadInvoker.h"
#include "Orvex/System/TAsyncCommand.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Audio::Plugin
{
class CConstMIDICCMessageTimerProxy;
class CGUIActionTriggerSetupDialog;
class IConstMIDICCMessage;
} // namespace Orvex::Audio::Plugin

namespace Orvex::DataModel::Objects
{
class CCaptureParamTimerProxy;
}

namespace Orvex::GUI
{
class CLightWidgetAdapter;
class CWidgetLayoutCell;
namespace LightWidgets
{
class CTextLightWidget;
}
} // namespace Orvex::GUI

namespace Orvex::Layout
{
class CLayoutOptions;
class IGroupLayoutCell;
class ILayoutCell;
} // namespace Orvex::Layout

namespace OrvexExt::StandAlonePlugin
{

// The "General" page of the Audio/MIDI preferences: the I/O configuration,
// the driver type, the devices with their control panels, rate, buffer size,
// the channel maps, tempo, time signature, the tap tempo's MIDI setup, the
// engine's state and latency and a restart button. Every edit goes to the
// engine at once. The controls exist while the pane's window does; the
// values, lists and commands live as long as the pane.
//
// GUI thread only. The engine's device notification may come from any
// thread: it is posted to the thread that built the pane, also while the
// preferences are closed (then it only restarts the engine: without the
// lists there is no choice to re-apply).
class CGeneralPrefsPane : public Orvex::GUI::CWidget, public Orvex::GUI::CWidgetEventsTarget
{
public:
    static constexpr int kLabelWidth = 120;
    static constexpr int kListWidth = 200;
    static constexpr int kPanelButtonWidth = 40;
    static constexpr int kChannelListWidth = 150;
    static constexpr int kBottomButtonWidth = 180;
    static constexpr int kStatusWidth = 320;
    static constexpr int kStatusHeight = 20;
    // Channel-map rows wrap into a further column past this height.
    static constexpr int kChannelListHeight = 420;

    // Neither is owned; both outlive the pane. The source may be null.
    CGeneralPrefsPane(CAudioMIDIEngine& engine, Orvex::Audio::Plugin::IConstMIDICCMessage* midiSource);
    ~CGeneralPrefsPane() override;
    CGeneralPrefsPane(const CGeneralPrefsPane&) = delete;
    CGeneralPrefsPane& operator=(const CGeneralPrefsPane&) = delete;

    bool Create(Orvex::GUI::IWidget& parent) override;
    Orvex::GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const Orvex::GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const Orvex::GUI::IEvent& event) override;

    void RefreshDeviceLists();
    void UpdateDeviceSettingsButtons();
    void RefreshChannelMaps();
    void UpdateChannelRows();

    // What the page shows, for its owner and tests.
    Orvex::GUI::Widgets::CDropDownList& GetDriverTypeList() { return m_driverTypeList; }
    Orvex::GUI::Widgets::CDropDownList& GetInputDeviceList() { return m_inputDeviceList; }
    Orvex::GUI::Widgets::CDropDownList& GetOutputDeviceList() { return m_outputDeviceList; }
    Orvex::GUI::Widgets::CDropDownList& GetSampleRateList() { return m_sampleRateList; }
    Orvex::GUI::Widgets::CButton& GetInputPanelButton() { return m_inputPanelButton; }
    Orvex::GUI::Widgets::CButton& GetOutputPanelButton() { return m_outputPanelButton; }
    Orvex::GUI::Widgets::CButton& GetRestartButton() { return m_restartButton; }
    Orvex::GUI::Widgets::CButton& GetTapTempoButton() { return m_tapTempoButton; }
    std::int32_t GetInputListCount() const { return static_cast<std::int32_t>(m_inputLists.size()); }
    std::int32_t GetOutputListCount() const { return static_cast<std::int32_t>(m_outputLists.size()); }
    Orvex::GUI::Widgets::CDropDownList& GetInputChannelList(std::int32_t index) { return *m_inputLists.at(index); }
    Orvex::GUI::Widgets::CDropDownList& GetOutputChannelList(std::int32_t index) { return *m_outputLists.at(index); }
    // Null while no window exists.
    Orvex::Layout::ILayoutCell* GetInputRow(std::int32_t index) const;
    Orvex::Layout::ILayoutCell* GetOutputRow(std::int32_t index) const;
    Orvex::Layout::ILayoutCell* GetOutputDeviceRow() const { return m_outputDeviceRow; }
    Orvex::Layout::ILayoutCell* GetInputPanelCell() const;
    Orvex::Layout::ILayoutCell* GetOutputPanelCell() const;
    // The "Audio Input:" / "Audio Device:" label; null while no window exists.
    const char* GetInputDeviceLabelText() const;
    // The configuration list and the value boxes; null while no window exists.
    Orvex::GUI::CWidget* GetConfigurationList() const { return m_configurationList; }
    Orvex::GUI::CWidget* GetTempoBox() const { return m_tempoBox; }
    Orvex::GUI::CWidget* GetBufferSizeBox() const { return m_bufferSizeBox; }
    // The texts of the state and latency lines ("" while no window exists).
    const char* GetEngineStateText() const;
    // Why the engine does not run ("" while it runs), under its state.
    const char* GetEngineReasonText() const;
    const char* GetLatencyText() const;
    // Every row label built, in order (for the rows' presence).
    std::vector<const char*> GetRowLabels() const;
    Orvex::Audio::Plugin::CGUIActionTriggerSetupDialog* GetTapTempoDialog() const { return m_tapTempoDialog.get(); }
    Orvex::Core::IEventProvider& GetStatusEvent() { return m_statusEvent; }

private:
    using IConstParamInfo = Orvex::DataModel::Objects::IConstParamInfo;
    using CParamInfo = Orvex::DataModel::Objects::CParamInfo;
    using IntValue = Orvex::DataModel::TCaptureValueWrapper<CAudioMIDIEngine, IConstParamInfo, CParamInfo,
                                                            std::int32_t, std::int32_t>;
    using RealValue =
        Orvex::DataModel::TCaptureValueWrapper<CAudioMIDIEngine, IConstParamInfo, CParamInfo, double, double>;
    using ConstRealValue =
        Orvex::DataModel::TConstCaptureValueWrapper<CAudioMIDIEngine, IConstParamInfo, CParamInfo, double>;
    using ConstBoolValue =
        Orvex::DataModel::TConstCaptureValueWrapper<CAudioMIDIEngine, IConstParamInfo, CParamInfo, bool>;
    using ChannelCommand = Orvex::Core::TArgCommand<CGeneralPrefsPane, int>;
    using ChannelCommandWrapper = Orvex::Core::TArgCommandWrapper<ChannelCommand>;

    void OnDriverTypeSelected();
    void OnDeviceSelected();
    void OnConfigurationChanged();
    void NotifyStatusChanged();
    void OnSampleRateSelected();
    void OnInputDeviceSettings();
    void OnOutputDeviceSettings();
    void OnRestartEngine();
    void OnDeviceNotification();
    void OnTapTempoSetup();
    void OnInputChannelSelected(int index);
    void OnOutputChannelSelected(int index);
    void ReleaseLayout();

    // Layout helpers.
    Orvex::GUI::LightWidgets::CTextLightWidget& AddLabel(Orvex::Layout::IGroupLayoutCell& group, const char* text,
                                                         bool fixedWidth, const Orvex::Layout::CLayoutOptions& options,
                                                         float flex);
    Orvex::GUI::CWidgetLayoutCell* AddWidget(Orvex::Layout::IGroupLayoutCell& group, Orvex::GUI::CWidget& widget,
                                             int width, const Orvex::Layout::CLayoutOptions& options, float flex);
    Orvex::GUI::CWidget& AddBoundEditBox(Orvex::Layout::IGroupLayoutCell& group, Orvex::DataModel::ICaptureParam& param,
                                         const char* format, int width);
    void AddStatusText(Orvex::Layout::IGroupLayoutCell& group, const Orvex::DataModel::IConstCaptureParam& param,
                       const char* templateText);
    // The engine's reason for not running, in two lines' room.
    Orvex::GUI::LightWidgets::CTextLightWidget& AddReasonText(Orvex::Layout::IGroupLayoutCell& group);
    void BuildConfigurationRow(Orvex::Layout::IGroupLayoutCell& root);
    void BuildDriverTypeRow(Orvex::Layout::IGroupLayoutCell& root);
    void BuildDeviceRows(Orvex::Layout::IGroupLayoutCell& root);
    void BuildSampleRateRow(Orvex::Layout::IGroupLayoutCell& root);
    void BuildTransportRows(Orvex::Layout::IGroupLayoutCell& root);
    void BuildChannelMaps(Orvex::Layout::IGroupLayoutCell& root);
    void BuildChannelColumn(Orvex::Layout::IGroupLayoutCell& row, const char* caption,
                            std::vector<std::unique_ptr<Orvex::GUI::Widgets::CDropDownList>>& lists,
                            std::vector<Orvex::Layout::ILayoutCell*>& rows);
    static void FillChannelList(Orvex::GUI::Widgets::CDropDownList& list, const Orvex::Audio::IO::IAudioDevice& device,
                                bool inputs, std::int32_t channel);
    // The valid sub-system and device by the engine's indexes, else null.
    Orvex::Audio::IO::IAudioSubSystem* ValidSubSystem() const;
    const Orvex::Audio::IO::IAudioDevice* ValidDevice(std::int32_t index) const;

    CAudioMIDIEngine& m_engine;
    Orvex::Core::CEventProvider m_statusEvent;
    IntValue m_configIndex;
    IntValue m_bufferSize;
    RealValue m_sampleRate;
    RealValue m_tempo;
    IntValue m_numerator;
    IntValue m_denominator;
    ConstRealValue m_latency;
    ConstBoolValue m_engineState;
    std::unique_ptr<Orvex::DataModel::Objects::CCaptureParamTimerProxy> m_tempoProxy;
    std::vector<std::int32_t> m_driverTypeMap;
    std::vector<std::int32_t> m_inputDeviceMap;
    std::vector<std::int32_t> m_outputDeviceMap;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_driverTypeCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_deviceCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_configurationCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_statusCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_sampleRateCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_inputPanelCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_outputPanelCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_restartCommand;
    Orvex::Core::TCommand<CGeneralPrefsPane> m_tapTempoCommand;
    // The thread that built the pane, with a window of its own, so the
    // notification also runs while the pane has none.
    Orvex::GUI::CMainThreadInvoker m_notificationInvoker;
    Orvex::System::TAsyncCommand<CGeneralPrefsPane> m_deviceNotificationCommand;
    ChannelCommand m_inputChannelCommand;
    ChannelCommand m_outputChannelCommand;
    std::vector<std::unique_ptr<ChannelCommandWrapper>> m_inputChannelCommands;
    std::vector<std::unique_ptr<ChannelCommandWrapper>> m_outputChannelCommands;
    Orvex::GUI::Widgets::CDropDownList m_sampleRateList;
    Orvex::GUI::Widgets::CDropDownList m_driverTypeList;
    Orvex::GUI::Widgets::CDropDownList m_inputDeviceList;
    Orvex::GUI::Widgets::CDropDownList m_outputDeviceList;
    Orvex::GUI::Widgets::CButton m_inputPanelButton;
    Orvex::GUI::Widgets::CButton m_outputPanelButton;
    Orvex::GUI::Widgets::CButton m_restartButton;
    Orvex::GUI::Widgets::CButton m_tapTempoButton;
    std::unique_ptr<Orvex::Audio::Plugin::CConstMIDICCMessageTimerProxy> m_midiProxy;
    std::unique_ptr<Orvex::Audio::Plugin::CGUIActionTriggerSetupDialog> m_tapTempoDialog;
    std::vector<double> m_sampleRates;
    bool m_updatingDeviceLists = false;
    bool m_updatingChannelMaps = false;
    Orvex::GUI::LightWidgets::CTextLightWidget* m_inputDeviceLabel = nullptr;
    Orvex::Layout::ILayoutCell* m_outputDeviceRow = nullptr;
    Orvex::GUI::CWidgetLayoutCell* m_inputPanelCell = nullptr;
    Orvex::GUI::CWidgetLayoutCell* m_outputPanelCell = nullptr;
    std::vector<Orvex::Layout::ILayoutCell*> m_inputRows;
    std::vector<Orvex::Layout::ILayoutCell*> m_outputRows;
    std::vector<std::unique_ptr<Orvex::GUI::Widgets::CDropDownList>> m_inputLists;
    std::vector<std::unique_ptr<Orvex::GUI::Widgets::CDropDownList>> m_outputLists;
    Orvex::Core::CCapture m_capture;
    std::unique_ptr<Orvex::GUI::CWidgetLayoutCell> m_root;
    // The labels' hosts and the controls bound to values: what the window's
    // creation builds and its destruction releases (the links go with them).
    std::vector<std::unique_ptr<Orvex::GUI::CWidget>> m_links;
    Orvex::GUI::CWidget* m_configurationList = nullptr;
    Orvex::GUI::CWidget* m_tempoBox = nullptr;
    Orvex::GUI::CWidget* m_bufferSizeBox = nullptr;
    Orvex::GUI::CWidget* m_engineStateHost = nullptr;
    Orvex::GUI::LightWidgets::CTextLightWidget* m_engineReason = nullptr;
    Orvex::GUI::CWidget* m_latencyHost = nullptr;
    std::vector<Orvex::GUI::LightWidgets::CTextLightWidget*> m_rowLabels;
};

} // namespace OrvexExt::StandAlonePlugin
