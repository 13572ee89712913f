/*
 * Builds the audio settings page and keeps its widgets in step with the engine, which holds the
 * actual settings. Edit boxes and the configuration list write through parameter objects bound to
 * engine getters and setters, while the driver, device and sample rate lists translate a selected
 * item through an index map or rate table first. Handlers change the engine, then refill whatever
 * depends on the change, and finish by refreshing the status lines. Widgets and layout cells made
 * in OnCreate live until ReleaseLayout, whereas the parameters, commands and channel lists live as
 * long as the pane. Device notifications come in through an invoker bound to the constructing
 * thread, so the pane has to be constructed on the GUI thread.
 */
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CGeneralPrefsPane.h"

#include "Common/OrvexExt/StandAlonePlugin/Preferences/PrefsLayout.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/IO/AudioSystemInstance.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/Audio/IO/IAudioSystem.h"
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CGUIActionTriggerSetupDialog.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/Objects/CCaptureParamTimerProxy.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"

#include <cstdio>
#include <string>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace IO = Orvex::Audio::IO;
namespace Objects = Orvex::DataModel::Objects;
namespace Layout = Orvex::Layout;
using Orvex::Core::C2DSize;

// Paired by index with kSampleRateNames: a new rate needs its name at the same place in both
// arrays, because the selected item number is used directly as an index into the rates.
constexpr double kSampleRates[] = {44100.0, 48000.0, 88200.0, 96000.0, 192000.0};
constexpr const char* kSampleRateNames[] = {"44100 Hz", "48000 Hz", "88200 Hz", "96000 Hz", "192000 Hz"};
constexpr int kEditHeight = 20;
constexpr int kNumberBoxWidth = 100;
constexpr int kSignatureBoxWidth = 50;
constexpr int kRowMaxWidth = 320;

// Describes a numeric parameter whose text is the bare number in the given printf format, so 120
// with "%.1f" reads "120.0".
Objects::CParamInfo NumberInfo(int type, double min, double max, double defaultValue, const char* format)
{
    Objects::CParamInfo info(type, min, max, defaultValue);
    info.SetValueToText(new Objects::CParamValueToText(format, false, "{value}"), true);
    return info;
}

// An empty source for the tap tempo dialog of a program without one.
Orvex::Audio::Plugin::IConstMIDICCMessage& NoMIDISource()
{
    // Static, so the reference stays valid for as long as a dialog holds it; panes without a MIDI
    // source share this one object.
    static Orvex::Audio::Plugin::CMIDICCMessage none;
    return none;
}

// Gives the list text for one configuration: two inputs and two outputs named "Stereo" read
// "Stereo (2 in-2 out)", and without a name just "2 in-2 out".
std::string ConfigurationText(const Orvex::Audio::DSP::IIOConfiguration& configuration)
{
    char counts[64];
    // Two 32-bit counts take at most 11 characters each, so with the fixed text and the terminator
    // the result needs no more than 31 of the 64 bytes.
    std::snprintf(counts, sizeof counts, "%d in-%d out", static_cast<int>(configuration.GetInputs().GetCount()),
                  static_cast<int>(configuration.GetOutputs().GetCount()));
    const char* name = configuration.GetName();
    if (name == nullptr || name[0] == '\0')
        return counts;
    return std::string(name) + " (" + counts + ")";
}

// The text a status line's host shows.
const char* StatusTextOf(Orvex::GUI::CWidget* host)
{
    // dynamic_cast of a null pointer gives null, so a host that has not been created yet falls
    // through to the empty string below.
    auto* adapter = dynamic_cast<Orvex::GUI::CLightWidgetAdapter*>(host);
    auto* text = adapter != nullptr
                     ? dynamic_cast<Orvex::DataModel::GUIWidgets::CGUIParamTextWidget*>(adapter->GetLightWidget())
                     : nullptr;
    return text != nullptr ? text->GetViewer().GetValue() : "";
}

} // namespace

// Binds the parameters to the engine but creates no native window; that waits for OnCreate. Tempo
// and time signature also receive the engine's own changed events, because they can change without
// this page. Latency and engine state have no setter and are tied to m_statusEvent, which
// NotifyStatusChanged raises.
CGeneralPrefsPane::CGeneralPrefsPane(CAudioMIDIEngine& engine, Orvex::Audio::Plugin::IConstMIDICCMessage* midiSource)
    : CWidgetEventsTarget(&CWidget::GetEventsTarget()), m_engine(engine),
      m_configIndex(&engine, &CAudioMIDIEngine::GetConfigIndex, &CAudioMIDIEngine::SetConfigIndex),
      m_bufferSize(&engine, &CAudioMIDIEngine::GetBufferSize, &CAudioMIDIEngine::SetBufferSize),
      m_sampleRate(&engine, &CAudioMIDIEngine::GetSampleRate, &CAudioMIDIEngine::SetSampleRate),
      m_tempo(&engine, &CAudioMIDIEngine::GetTempo, &CAudioMIDIEngine::SetTempo, &engine.GetTempoChangedEvent()),
      m_numerator(&engine, &CAudioMIDIEngine::GetTimeSigTop, &CAudioMIDIEngine::SetTimeSigTop,
                  &engine.GetTimeSignatureChangedEvent()),
      m_denominator(&engine, &CAudioMIDIEngine::GetTimeSigBottom, &CAudioMIDIEngine::SetTimeSigBottom,
                    &engine.GetTimeSignatureChangedEvent()),
      m_latency(&engine, &CAudioMIDIEngine::GetIOLatencyMs, &m_statusEvent),
      m_engineState(&engine, &CAudioMIDIEngine::IsAudioRunning, &m_statusEvent),
      m_driverTypeCommand(this, &CGeneralPrefsPane::OnDriverTypeSelected),
      m_deviceCommand(this, &CGeneralPrefsPane::OnDeviceSelected),
      m_configurationCommand(this, &CGeneralPrefsPane::OnConfigurationChanged),
      m_statusCommand(this, &CGeneralPrefsPane::NotifyStatusChanged),
      m_sampleRateCommand(this, &CGeneralPrefsPane::OnSampleRateSelected),
      m_inputPanelCommand(this, &CGeneralPrefsPane::OnInputDeviceSettings),
      m_outputPanelCommand(this, &CGeneralPrefsPane::OnOutputDeviceSettings),
      m_restartCommand(this, &CGeneralPrefsPane::OnRestartEngine),
      m_tapTempoCommand(this, &CGeneralPrefsPane::OnTapTempoSetup),
      m_deviceNotificationCommand(this, &CGeneralPrefsPane::OnDeviceNotification, &m_notificationInvoker),
      m_inputChannelCommand(this, &CGeneralPrefsPane::OnInputChannelSelected),
      m_outputChannelCommand(this, &CGeneralPrefsPane::OnOutputChannelSelected),
      m_sampleRates(std::begin(kSampleRates), std::end(kSampleRates))
{
    // The device notification command was given this invoker, which has to know its target thread
    // before the engine event is connected at the end of this constructor.
    m_notificationInvoker.BindToCurrentThread();

    const std::int32_t configurations = engine.GetProcessInfo().GetIOConfigurations().GetCount();
    m_configIndex.GetEditableInfo() = Objects::CParamInfo(Objects::kParamInteger, 0.0, 1.0, 0.0);
    // The index is zero based, so three configurations give a range of 0 to 2. With no
    // configurations the range set above stays, which avoids a maximum of -1.
    if (configurations > 0)
        m_configIndex.GetEditableInfo().SetMax(configurations - 1);
    m_bufferSize.GetEditableInfo() = NumberInfo(Objects::kParamInteger, 0.0, 2048.0, 256.0, "%.0f");
    m_tempo.GetEditableInfo() = NumberInfo(Objects::kParamReal, 0.0, 400.0, 120.0, "%.1f");
    m_numerator.GetEditableInfo() = NumberInfo(Objects::kParamInteger, 1.0, 4096.0, 4.0, "%.0f");
    m_denominator.GetEditableInfo() = NumberInfo(Objects::kParamInteger, 1.0, 4096.0, 4.0, "%.0f");
    // The unit given here is what the "{unit}" placeholder of the latency line shows.
    m_latency.GetEditableInfo() = Objects::CParamInfo(Objects::kParamReal, 0.0, 99999999.0, 0.0, nullptr, "ms");
    m_engineState.GetEditableInfo() = Objects::CParamInfo(Objects::kParamBoolean, 0.0, 1.0, 0.0);
    // The two names stand for the values 0 and 1 and complete the sentence of the status line, as
    // in "Audio Engine Is Running".
    m_engineState.GetEditableInfo().SetValueToText(new Objects::CEnumToText("NOT Running;Running"), true);
    // Tap tempo can change the tempo from the audio thread, so the tempo box is bound to this
    // timer-driven proxy and not to m_tempo itself.
    m_tempoProxy = std::make_unique<Objects::CCaptureParamTimerProxy>(m_tempo, GetTimerProvider());
    // Without a source m_midiProxy stays null, and OnTapTempoSetup falls back to the empty source.
    if (midiSource != nullptr)
        m_midiProxy =
            std::make_unique<Orvex::Audio::Plugin::CConstMIDICCMessageTimerProxy>(*midiSource, GetTimerProvider());

    m_inputPanelButton.SetText("...");
    m_outputPanelButton.SetText("...");
    m_restartButton.SetText("Restart Audio Engine");
    m_tapTempoButton.SetText("Tap Tempo Setup...");

    const Orvex::Audio::DSP::IProcessInfo& info = engine.GetProcessInfo();
    // One list per processor input, each with its own command that carries the channel index, so a
    // single handler can tell the lists apart. They are connected here and not in OnCreate, so
    // these connections last until the destructor even if the window is destroyed and created
    // again.
    for (std::int32_t i = 0; i < info.GetInputs().GetCount(); ++i)
    {
        m_inputLists.push_back(std::make_unique<Orvex::GUI::Widgets::CDropDownList>());
        m_inputChannelCommands.push_back(std::make_unique<ChannelCommandWrapper>(&m_inputChannelCommand, i, false));
        m_inputLists.back()->GetSelectionChangedEvent().Connect(*m_inputChannelCommands.back());
    }
    for (std::int32_t i = 0; i < info.GetOutputs().GetCount(); ++i)
    {
        m_outputLists.push_back(std::make_unique<Orvex::GUI::Widgets::CDropDownList>());
        m_outputChannelCommands.push_back(std::make_unique<ChannelCommandWrapper>(&m_outputChannelCommand, i, false));
        m_outputLists.back()->GetSelectionChangedEvent().Connect(*m_outputChannelCommands.back());
    }

    // A new configuration changes which channel rows apply, so it has its own handler. Buffer size
    // and sample rate affect just the status lines.
    m_configIndex.GetValueChangedEvent().Connect(m_configurationCommand);
    m_bufferSize.GetValueChangedEvent().Connect(m_statusCommand);
    m_sampleRate.GetValueChangedEvent().Connect(m_statusCommand);
    m_inputPanelButton.GetClickedEvent().Connect(m_inputPanelCommand);
    m_outputPanelButton.GetClickedEvent().Connect(m_outputPanelCommand);
    m_restartButton.GetClickedEvent().Connect(m_restartCommand);
    m_tapTempoButton.GetClickedEvent().Connect(m_tapTempoCommand);
    // The engine is not owned by the pane, so this connection has to be removed in the destructor
    // before the command goes away. It is made last, when the members the handler uses are set up.
    engine.GetDeviceNotificationEvent().Connect(m_deviceNotificationCommand);
}

// Takes things down in order of dependency: the dialog before the MIDI proxy it reads from,
// incoming notifications before the queue they are posted to, and the widgets before the
// parameters and the proxy they are bound to.
CGeneralPrefsPane::~CGeneralPrefsPane()
{
    m_tapTempoDialog.reset();
    m_midiProxy.reset();
    // Disconnected before the pending commands are dropped, otherwise a notification arriving in
    // between could be queued behind the drop and run on a destroyed pane.
    m_engine.GetDeviceNotificationEvent().DisconnectAll(&m_deviceNotificationCommand);
    // Nothing posted runs once the pane goes.
    m_notificationInvoker.DropPendingCommands();
    m_inputPanelButton.GetClickedEvent().DisconnectAll(&m_inputPanelCommand);
    m_outputPanelButton.GetClickedEvent().DisconnectAll(&m_outputPanelCommand);
    m_restartButton.GetClickedEvent().DisconnectAll(&m_restartCommand);
    m_tapTempoButton.GetClickedEvent().DisconnectAll(&m_tapTempoCommand);
    m_configIndex.GetValueChangedEvent().DisconnectAll(&m_configurationCommand);
    m_bufferSize.GetValueChangedEvent().DisconnectAll(&m_statusCommand);
    m_sampleRate.GetValueChangedEvent().DisconnectAll(&m_statusCommand);
    // The constructor pushed lists and commands in pairs, so the same index finds the command that
    // was connected to each list.
    for (std::size_t i = 0; i < m_inputLists.size(); ++i)
        m_inputLists[i]->GetSelectionChangedEvent().DisconnectAll(m_inputChannelCommands[i].get());
    for (std::size_t i = 0; i < m_outputLists.size(); ++i)
        m_outputLists[i]->GetSelectionChangedEvent().DisconnectAll(m_outputChannelCommands[i].get());
    DestroyNative();
    // Also runs when the pane was never created or OnDestroy has already released the layout; it
    // then just clears null pointers and empty containers.
    ReleaseLayout();
    // The tempo box is bound to this proxy and lives in m_links, so the proxy can go once
    // ReleaseLayout has destroyed the box.
    m_tempoProxy.reset();
}

bool CGeneralPrefsPane::Create(Orvex::GUI::IWidget& parent)
{
    return CreateChild(parent, true, false, 0);
}

// Adds the rows from top to bottom; the order of the calls is the order on the page. The build
// functions make the widgets, and the refresh functions fill them from the engine once the rows
// they touch exist.
bool CGeneralPrefsPane::OnCreate(const Orvex::GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    m_root = std::make_unique<Orvex::GUI::CWidgetLayoutCell>(this, 15, 10, 4, Layout::kLayoutVertical);
    // The page's place is its owner's layout; the root only sizes it.
    m_root->SetMoveWidget(false);
    m_root->SetAutoWidth(true);
    m_root->SetAutoHeight(true);
    BuildConfigurationRow(*m_root);
    BuildDriverTypeRow(*m_root);
    BuildDeviceRows(*m_root);
    // Needs the cells and labels that BuildDeviceRows has just stored, because it retitles the
    // input row, hides or shows the output row and switches the panel buttons.
    RefreshDeviceLists();
    BuildSampleRateRow(*m_root);

    // "Buffer Size:" with its unit.
    Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
    Layout::CLayoutOptions rowOptions = PrefsLayout::LeftAligned();
    rowOptions.SetRelativeWidth(1.0F);
    row->SetMaxSize(C2DSize(kRowMaxWidth, -1));
    m_root->AddCell(row, rowOptions, 1);
    AddLabel(*row, "Buffer Size:", true, PrefsLayout::LeftAligned(), 0.0F);
    Layout::CGroupLayoutCell* inner = PrefsLayout::Group(8, Layout::kLayoutHorizontal);
    row->AddCell(inner, PrefsLayout::Flex(1.0F), 1);
    m_bufferSizeBox = &AddBoundEditBox(*inner, m_bufferSize, "%.0f", kNumberBoxWidth);
    AddLabel(*inner, "samples", false, PrefsLayout::Flex(1.0F), 1.0F);

    m_root->AddCell(PrefsLayout::Space(8), Layout::CLayoutOptions(), 1);
    BuildChannelMaps(*m_root);
    // Runs in the same order as in OnConfigurationChanged: the rows are adjusted to the
    // configuration first, then the channel lists are refreshed.
    UpdateChannelRows();
    RefreshChannelMaps();
    m_root->AddCell(PrefsLayout::Space(10), Layout::CLayoutOptions(), 1);
    BuildTransportRows(*m_root);
    m_root->AddCell(PrefsLayout::Space(10), Layout::CLayoutOptions(), 1);
    AddStatusText(*m_root, m_engineState, "Audio Engine Is {text_value}");
    // AddStatusText pushes its host last, so back() has to be read before another helper adds to
    // m_links. The pointer stays good when the vector grows, because the vector moves the owning
    // pointers and not the widgets.
    m_engineStateHost = m_links.back().get();
    // The reason is a plain label without a parameter behind it, so its pointer is kept for
    // NotifyStatusChanged to write the text by hand.
    m_engineReason = &AddReasonText(*m_root);
    AddStatusText(*m_root, m_latency, "Estimated I/O Latency: {value} {unit}");
    m_latencyHost = m_links.back().get();
    AddWidget(*m_root, m_restartButton, kBottomButtonWidth, PrefsLayout::LeftAligned(), 0.0F);

    // Layout is enabled after the last row is in, so one Relayout places the finished page.
    m_root->SetLayoutEnabled(true, false);
    m_root->Relayout();
    return true;
}

// Undoes the connections that the build functions make on each creation. The four lists are
// members that outlive the native window, so a connection left in place would meet a second one
// when the pane is created again. The channel lists are absent here because the constructor
// connects them.
void CGeneralPrefsPane::OnDestroy(const Orvex::GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    m_sampleRateList.GetSelectionChangedEvent().DisconnectAll(&m_sampleRateCommand);
    m_inputDeviceList.GetSelectionChangedEvent().DisconnectAll(&m_deviceCommand);
    m_outputDeviceList.GetSelectionChangedEvent().DisconnectAll(&m_deviceCommand);
    m_driverTypeList.GetSelectionChangedEvent().DisconnectAll(&m_driverTypeCommand);
    ReleaseLayout();
}

// Clears the raw pointers together with the widgets and cells they point into, so the getters and
// refresh functions see null and not a dead object. Calling it twice does no harm.
void CGeneralPrefsPane::ReleaseLayout()
{
    m_inputDeviceLabel = nullptr;
    m_outputDeviceRow = nullptr;
    m_inputPanelCell = nullptr;
    m_outputPanelCell = nullptr;
    m_inputRows.clear();
    m_outputRows.clear();
    // The cells hold raw pointers to the widgets in m_links, so the cell tree goes first and
    // m_links last.
    m_root.reset();
    m_configurationList = nullptr;
    m_tempoBox = nullptr;
    m_bufferSizeBox = nullptr;
    m_engineStateHost = nullptr;
    m_engineReason = nullptr;
    m_latencyHost = nullptr;
    m_rowLabels.clear();
    m_links.clear();
}

// Creates a text label and puts it in the group. A fixed width marks the label as a row title: it
// gets the common title width, which lines up the controls beside it, and is recorded for
// GetRowLabels. Units such as "bpm" pass false and are left out of that list.
Orvex::GUI::LightWidgets::CTextLightWidget& CGeneralPrefsPane::AddLabel(Layout::IGroupLayoutCell& group,
                                                                        const char* text, bool fixedWidth,
                                                                        const Layout::CLayoutOptions& options,
                                                                        float flex)
{
    auto* label = PrefsLayout::MakeLabel(text, fixedWidth ? kLabelWidth : -1);
    auto host = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(label, true);
    host->Create(*this);
    Layout::CLayoutOptions placed = options;
    // Zero means that the caller's options keep the flex they came with; it does not set a flex of
    // 0.
    if (flex > 0.0F)
        placed.SetFlex(flex);
    group.AddCell(new Orvex::GUI::CWidgetLayoutCell(host.get(), 0, 0, 0, Layout::kLayoutVertical), placed, 1);
    // The cell was given just a raw pointer, so the host has to be kept here until ReleaseLayout.
    m_links.push_back(std::move(host));
    if (fixedWidth)
        m_rowLabels.push_back(label);
    return *label;
}

// Creates a widget owned elsewhere, a pane member or an entry of m_links, and places it at the
// common control height. The cell is returned so that the caller can hide the widget later, as the
// device rows do with their panel buttons.
Orvex::GUI::CWidgetLayoutCell* CGeneralPrefsPane::AddWidget(Layout::IGroupLayoutCell& group,
                                                            Orvex::GUI::CWidget& widget, int width,
                                                            const Layout::CLayoutOptions& options, float flex)
{
    widget.SetSize(C2DSize(width, PrefsLayout::kControlHeight));
    widget.Create(*this);
    auto* cell = new Orvex::GUI::CWidgetLayoutCell(&widget, 0, 0, 0, Layout::kLayoutVertical);
    Layout::CLayoutOptions placed = options;
    if (flex > 0.0F)
        placed.SetFlex(flex);
    group.AddCell(cell, placed, 1);
    return cell;
}

// Makes an edit box tied to the parameter by pointer, so the parameter has to outlive the box. The
// returned reference is good until ReleaseLayout clears m_links.
Orvex::GUI::CWidget& CGeneralPrefsPane::AddBoundEditBox(Layout::IGroupLayoutCell& group,
                                                        Orvex::DataModel::ICaptureParam& param, const char* format,
                                                        int width)
{
    auto box = std::make_unique<Orvex::DataModel::GUIWidgets::CGUISysParamTextEditBox>(&param);
    box->GetTextControl().GetFormatter().SetTemplate("{value}");
    box->GetTextControl().GetFormatter().GetNumberConverter().SetFormat(format);
    box->SetSize(C2DSize(width, kEditHeight));
    box->Create(*this);
    Orvex::GUI::CWidget& created = *box;
    group.AddCell(new Orvex::GUI::CWidgetLayoutCell(box.get(), 0, 0, 0, Layout::kLayoutVertical),
                  PrefsLayout::Flex(1.0F), 1);
    m_links.push_back(std::move(box));
    return created;
}

// Adds a read-only line that follows a parameter. The placeholders in the template are filled from
// the parameter's value, text and unit, so the range and names set in the constructor decide what
// is shown.
void CGeneralPrefsPane::AddStatusText(Layout::IGroupLayoutCell& group,
                                      const Orvex::DataModel::IConstCaptureParam& param, const char* templateText)
{
    auto* text = new Orvex::DataModel::GUIWidgets::CGUIParamTextWidget(&param, false);
    text->GetViewer().GetFormatter().SetTemplate(templateText);
    Orvex::Graphics::CTextDrawer& drawer = text->GetTextDrawer();
    PrefsLayout::ApplyLabelLook(drawer);
    drawer.SetSize(C2DSize(kStatusWidth, kStatusHeight));
    text->SetMouseSensitive(false);
    auto host = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(text, true);
    host->SetSize(C2DSize(kStatusWidth, kStatusHeight));
    host->Create(*this);
    group.AddCell(new Orvex::GUI::CWidgetLayoutCell(host.get(), 0, 0, 0, Layout::kLayoutVertical),
                  PrefsLayout::LeftAligned(), 1);
    m_links.push_back(std::move(host));
}

Orvex::GUI::LightWidgets::CTextLightWidget& CGeneralPrefsPane::AddReasonText(Layout::IGroupLayoutCell& group)
{
    // Two lines of the status lines' width keep their room while the engine
    // runs, so the page keeps its size when a reason comes or goes.
    auto* label = PrefsLayout::MakeLabel(m_engine.GetStatusText(), kStatusWidth);
    Orvex::Graphics::CTextDrawer& drawer = label->GetTextDrawer();
    Orvex::Graphics::CTextFormat format = drawer.GetTextFormat();
    // Replaces the whole set of flags, so word breaking is the one flag in force and a long reason
    // wraps into the second line.
    format.flags = Orvex::Graphics::CTextFormat::kWordBreak;
    format.verticalAlignment = PrefsLayout::kAlignStart;
    drawer.SetTextFormat(format);
    // Automatic sizing is switched off in both directions, so that the fixed two-line size set
    // next is kept whatever the length of the text.
    drawer.SetAutoSizeWH(false, false);
    drawer.SetSize(C2DSize(kStatusWidth, 2 * kStatusHeight));
    auto host = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(label, true);
    host->SetSize(C2DSize(kStatusWidth, 2 * kStatusHeight));
    host->Create(*this);
    group.AddCell(new Orvex::GUI::CWidgetLayoutCell(host.get(), 0, 0, 0, Layout::kLayoutVertical),
                  PrefsLayout::LeftAligned(), 1);
    m_links.push_back(std::move(host));
    return *label;
}

void CGeneralPrefsPane::BuildConfigurationRow(Layout::IGroupLayoutCell& root)
{
    const auto& configurations = m_engine.GetProcessInfo().GetIOConfigurations();
    // With fewer than two configurations there is nothing to choose, so the row is left out and
    // m_configurationList stays null.
    if (configurations.GetCount() < 2)
        return;
    Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
    root.AddCell(row, PrefsLayout::LeftAligned(), 1);
    AddLabel(*row, "Configuration:", true, PrefsLayout::LeftAligned(), 0.0F);
    auto list = std::make_unique<Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList>(&m_configIndex, false);
    Orvex::DataModel::GUIWidgets::CGUISysParamDropDownList& created = *list;
    // Moving the owning pointer does not move the list itself, so the reference taken above stays
    // valid.
    m_links.push_back(std::move(list));
    AddWidget(*row, created, kListWidth, PrefsLayout::LeftAligned(), 0.0F);
    // Nothing is skipped here, so the item number equals the configuration index and m_configIndex
    // needs no map, unlike the driver and device lists.
    for (std::int32_t i = 0; i < configurations.GetCount(); ++i)
        created.AddString(ConfigurationText(*configurations.GetAt(i)).c_str());
    created.InvalidateAll();
    m_configurationList = &created;
}

// Offers the audio subsystems that have devices. Since empty ones are skipped, item numbers and
// subsystem indexes drift apart, and m_driverTypeMap translates between them. With three
// subsystems of which the middle one is empty the map is {-1, 0, 2}, so item 1 selects subsystem 0
// and item 2 selects subsystem 2.
void CGeneralPrefsPane::BuildDriverTypeRow(Layout::IGroupLayoutCell& root)
{
    const auto& subSystems = IO::AudioSystemInstance().GetSubSystems();
    const bool shown = subSystems.GetCount() >= 2;
    if (shown)
    {
        Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
        root.AddCell(row, PrefsLayout::LeftAligned(), 1);
        AddLabel(*row, "Driver Type:", true, PrefsLayout::LeftAligned(), 0.0F);
        AddWidget(*row, m_driverTypeList, kListWidth, PrefsLayout::LeftAligned(), 0.0F);
        m_driverTypeMap.clear();
        m_driverTypeList.ResetContent();
        m_driverTypeList.AddString("None");
        m_driverTypeMap.push_back(-1);
        for (std::int32_t i = 0; i < subSystems.GetCount(); ++i)
        {
            const IO::IAudioSubSystem* subSystem = subSystems.GetAt(i);
            if (subSystem == nullptr || subSystem->GetDevices().GetCount() < 1)
                continue;
            m_driverTypeList.AddString(subSystem->GetName());
            m_driverTypeMap.push_back(i);
        }
        // Starts at "None", which remains selected when the engine's subsystem is -1 or was
        // skipped above.
        int selected = 0;
        for (std::size_t item = 0; item < m_driverTypeMap.size(); ++item)
            if (m_driverTypeMap[item] == m_engine.GetSubSystemIndex())
                selected = static_cast<int>(item);
        m_driverTypeList.SetSelectedIndex(selected);
    }
    // Connected after the initial selection, so that showing the engine's current choice cannot
    // run OnDriverTypeSelected and set the subsystem again. It is connected without a row too,
    // which keeps it paired with the disconnect in OnDestroy.
    m_driverTypeList.GetSelectionChangedEvent().Connect(m_driverTypeCommand);
}

void CGeneralPrefsPane::BuildDeviceRows(Layout::IGroupLayoutCell& root)
{
    const auto buildRow = [this, &root](const char* text, Orvex::GUI::Widgets::CDropDownList& list,
                                        Orvex::GUI::Widgets::CButton& button) {
        Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
        root.AddCell(row, PrefsLayout::LeftAligned(), 1);
        Orvex::GUI::LightWidgets::CTextLightWidget& label = AddLabel(*row, text, true, PrefsLayout::LeftAligned(), 0.0F);
        Layout::CGroupLayoutCell* inner = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
        row->AddCell(inner, PrefsLayout::LeftAligned(), 1);
        AddWidget(*inner, list, kListWidth, PrefsLayout::LeftAligned(), 1.0F);
        // Both device lists share one command, and it is connected before they are filled.
        // RefreshDeviceLists therefore has to raise m_updatingDeviceLists while it works.
        list.GetSelectionChangedEvent().Connect(m_deviceCommand);
        Orvex::GUI::CWidgetLayoutCell* buttonCell =
            AddWidget(*inner, button, kPanelButtonWidth, PrefsLayout::LeftAligned(), 0.0F);
        // Hidden until UpdateDeviceSettingsButtons finds that the selected device has a control
        // panel.
        buttonCell->SetDisplay(false);
        // The callers pick different parts: the input row needs its label, which is retitled, and
        // the output row needs its group, which can be hidden. Both keep the button cell.
        return std::make_pair(&label, std::make_pair(row, buttonCell));
    };
    const auto input = buildRow("Audio Input:", m_inputDeviceList, m_inputPanelButton);
    m_inputDeviceLabel = input.first;
    m_inputPanelCell = input.second.second;
    const auto output = buildRow("Audio Output:", m_outputDeviceList, m_outputPanelButton);
    m_outputDeviceRow = output.second.first;
    m_outputPanelCell = output.second.second;
}

void CGeneralPrefsPane::BuildSampleRateRow(Layout::IGroupLayoutCell& root)
{
    Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
    root.AddCell(row, PrefsLayout::LeftAligned(), 1);
    AddLabel(*row, "Sample Rate:", true, PrefsLayout::LeftAligned(), 0.0F);
    AddWidget(*row, m_sampleRateList, kListWidth, PrefsLayout::LeftAligned(), 0.0F);
    m_sampleRates.assign(std::begin(kSampleRates), std::end(kSampleRates));
    m_sampleRateList.ResetContent();
    for (const char* name : kSampleRateNames)
        m_sampleRateList.AddString(name);
    // No item is selected if the engine's rate matches none of the table's entries exactly; 48000
    // selects item 1, while 32000 leaves the list blank.
    m_sampleRateList.SetSelectedIndex(-1);
    for (std::size_t i = 0; i < m_sampleRates.size(); ++i)
        if (m_sampleRates[i] == m_engine.GetSampleRate())
            m_sampleRateList.SetSelectedIndex(static_cast<int>(i));
    // Connected after the selection above, so that building the row does not write the sample rate
    // back to the engine.
    m_sampleRateList.GetSelectionChangedEvent().Connect(m_sampleRateCommand);
}

void CGeneralPrefsPane::BuildTransportRows(Layout::IGroupLayoutCell& root)
{
    Layout::CLayoutOptions rowOptions = PrefsLayout::LeftAligned();
    rowOptions.SetRelativeWidth(1.0F);
    // Adds a titled row and returns its inner group, which takes the controls to the right of the
    // title.
    const auto makeRow = [&](const char* text) {
        Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
        row->SetMaxSize(C2DSize(kRowMaxWidth, -1));
        root.AddCell(row, rowOptions, 1);
        AddLabel(*row, text, true, PrefsLayout::LeftAligned(), 0.0F);
        Layout::CGroupLayoutCell* inner = PrefsLayout::Group(8, Layout::kLayoutHorizontal);
        row->AddCell(inner, PrefsLayout::Flex(1.0F), 1);
        return inner;
    };
    Layout::CGroupLayoutCell* tempo = makeRow("Tempo:");
    // Bound to the proxy from the constructor; the time signature boxes below use their parameters
    // directly.
    m_tempoBox = &AddBoundEditBox(*tempo, *m_tempoProxy, "%.1f", kNumberBoxWidth);
    AddLabel(*tempo, "bpm", false, PrefsLayout::LeftAligned(), 1.0F);
    Layout::CGroupLayoutCell* signature = makeRow("Time Signature:");
    AddBoundEditBox(*signature, m_numerator, "%.0f", kSignatureBoxWidth);
    AddLabel(*signature, "/", false, PrefsLayout::LeftAligned(), 0.0F);
    AddBoundEditBox(*signature, m_denominator, "%.0f", kSignatureBoxWidth);
    AddWidget(root, m_tapTempoButton, kBottomButtonWidth, PrefsLayout::LeftAligned(), 1.0F);
}

// Looks up the engine's current subsystem anew on each call, so no pointer is kept across a
// change. Null covers both -1, the choice "None", and an index past the end of the list.
IO::IAudioSubSystem* CGeneralPrefsPane::ValidSubSystem() const
{
    const auto& subSystems = IO::AudioSystemInstance().GetSubSystems();
    const std::int32_t index = m_engine.GetSubSystemIndex();
    if (index < 0 || index >= subSystems.GetCount())
        return nullptr;
    return const_cast<IO::IAudioSubSystem*>(subSystems.GetAt(index));
}

// Null for -1, for an index out of range and when no subsystem is selected, so callers need just
// one test.
const IO::IAudioDevice* CGeneralPrefsPane::ValidDevice(std::int32_t index) const
{
    const IO::IAudioSubSystem* subSystem = ValidSubSystem();
    if (subSystem == nullptr || index < 0 || index >= subSystem->GetDevices().GetCount())
        return nullptr;
    return subSystem->GetDevices().GetAt(index);
}

// Refills both device lists from the current subsystem and selects the engine's devices, without
// changing the engine. The maps translate items to device indexes: if device 0 has no inputs and
// device 1 has two, the input map for separate devices is {-1, 1}, and item 1 stands for device 1.
void CGeneralPrefsPane::RefreshDeviceLists()
{
    // The lists are already connected to OnDeviceSelected. Without this flag, a selection event
    // raised while they are half filled would send a wrong device to the engine.
    m_updatingDeviceLists = true;
    m_inputDeviceMap.clear();
    m_outputDeviceMap.clear();
    const IO::IAudioSubSystem* subSystem = ValidSubSystem();
    // Without a subsystem both maps stay empty as well, so a selection read through them gives -1.
    if (subSystem == nullptr)
    {
        m_inputDeviceList.ResetContent();
        m_outputDeviceList.ResetContent();
    }
    else
    {
        const auto& devices = subSystem->GetDevices();
        const bool separate = subSystem->AllowsSeparateDevices();
        const auto fill = [&devices](Orvex::GUI::Widgets::CDropDownList& list, std::vector<std::int32_t>& map,
                                     bool inputs, bool all) {
            list.ResetContent();
            list.AddString("No Device");
            map.push_back(-1);
            for (std::int32_t i = 0; i < devices.GetCount(); ++i)
            {
                const IO::IAudioDevice* device = devices.GetAt(i);
                if (device == nullptr)
                    continue;
                const std::int32_t channels =
                    inputs ? device->GetInputChannelsCount() : device->GetOutputChannelsCount();
                // With one shared device list, a device is listed even if it has no inputs, since
                // it may be wanted for its outputs.
                if (!all && channels <= 0)
                    continue;
                list.AddString(device->GetName());
                map.push_back(i);
            }
        };
        fill(m_inputDeviceList, m_inputDeviceMap, true, !separate);
        // For a shared device the output map stays empty and the output row is hidden, so
        // OnDeviceSelected then passes -1 as the output device.
        if (separate)
            fill(m_outputDeviceList, m_outputDeviceMap, false, false);
        if (m_outputDeviceRow != nullptr)
            m_outputDeviceRow->SetDisplay(separate);
        if (m_inputDeviceLabel != nullptr)
            m_inputDeviceLabel->GetTextValue().SetValue(separate ? "Audio Input:" : "Audio Device:");
    }
    const auto select = [](Orvex::GUI::Widgets::CDropDownList& list, const std::vector<std::int32_t>& map,
                           std::int32_t index) {
        // Item 0 is "No Device", which is also the fallback when the engine's index is not among
        // the listed devices.
        int selected = 0;
        for (std::size_t item = 0; item < map.size(); ++item)
            if (map[item] == index)
                selected = static_cast<int>(item);
        list.SetSelectedIndex(selected);
    };
    select(m_inputDeviceList, m_inputDeviceMap, m_engine.GetInputDeviceIndex());
    select(m_outputDeviceList, m_outputDeviceMap, m_engine.GetOutputDeviceIndex());
    // Runs on this path as well, since the selected devices may belong to a different subsystem
    // than before.
    UpdateDeviceSettingsButtons();
    m_updatingDeviceLists = false;
}

void CGeneralPrefsPane::UpdateDeviceSettingsButtons()
{
    const auto update = [](Orvex::GUI::CWidgetLayoutCell* cell, const IO::IAudioDevice* device) {
        // The cells are null before the rows are built and after ReleaseLayout.
        if (cell != nullptr)
            cell->SetDisplay(device != nullptr && device->HasControlPanel());
    };
    update(m_inputPanelCell, ValidDevice(m_engine.GetInputDeviceIndex()));
    update(m_outputPanelCell, ValidDevice(m_engine.GetOutputDeviceIndex()));
}

// The subsystem is set first, because the refreshes that follow read the device lists and indexes
// back from the engine. A selection outside the map leaves the subsystem alone but still refreshes
// the page.
void CGeneralPrefsPane::OnDriverTypeSelected()
{
    const int selected = m_driverTypeList.GetSelectedIndex();
    if (selected >= 0 && static_cast<std::size_t>(selected) < m_driverTypeMap.size())
        m_engine.SetSubSystem(m_driverTypeMap[static_cast<std::size_t>(selected)]);
    RefreshDeviceLists();
    RefreshChannelMaps();
    NotifyStatusChanged();
}

void CGeneralPrefsPane::OnDeviceSelected()
{
    if (m_updatingDeviceLists)
        return;
    // Turns a list's selection into a device index; no selection, or an item beyond the map,
    // counts as "No Device".
    const auto entry = [](const Orvex::GUI::Widgets::CDropDownList& list, const std::vector<std::int32_t>& map) {
        const int selected = list.GetSelectedIndex();
        return selected >= 0 && static_cast<std::size_t>(selected) < map.size() ? map[static_cast<std::size_t>(selected)]
                                                                               : -1;
    };
    // The shared command does not say which list changed, so both directions are applied each
    // time.
    m_engine.SetInputDevice(entry(m_inputDeviceList, m_inputDeviceMap));
    m_engine.SetOutputDevice(entry(m_outputDeviceList, m_outputDeviceMap));
    RefreshChannelMaps();
    UpdateDeviceSettingsButtons();
    NotifyStatusChanged();
}

void CGeneralPrefsPane::OnConfigurationChanged()
{
    UpdateChannelRows();
    RefreshChannelMaps();
}

// Brings the three status texts up to date. The reason is written by hand, and the event makes the
// engine state and latency lines read the engine again. It can be called while no window exists,
// when the reason pointer is null.
void CGeneralPrefsPane::NotifyStatusChanged()
{
    if (m_engineReason != nullptr)
        m_engineReason->GetTextValue().SetValue(m_engine.GetStatusText());
    m_statusEvent.Notify();
}

void CGeneralPrefsPane::OnSampleRateSelected()
{
    const int selected = m_sampleRateList.GetSelectedIndex();
    // Set through the parameter and not on the engine directly, because the parameter's changed
    // event is what refreshes the status lines.
    if (selected >= 0 && static_cast<std::size_t>(selected) < m_sampleRates.size())
        m_sampleRate.SetValue(m_sampleRates[static_cast<std::size_t>(selected)]);
}

void CGeneralPrefsPane::OnInputDeviceSettings()
{
    // Looked up again at the click, as the device may have changed since the button was shown;
    // with no valid device the click does nothing.
    if (const IO::IAudioDevice* device = ValidDevice(m_engine.GetInputDeviceIndex()))
        device->ShowControlPanel(GetNativeHandle());
}

void CGeneralPrefsPane::OnOutputDeviceSettings()
{
    if (const IO::IAudioDevice* device = ValidDevice(m_engine.GetOutputDeviceIndex()))
        device->ShowControlPanel(GetNativeHandle());
}

// Results are not examined here: whether the restart worked shows in the status lines, which read
// the running state and status text from the engine afterwards.
void CGeneralPrefsPane::OnRestartEngine()
{
    m_engine.Stop();
    m_engine.Open();
    m_engine.Start();
    NotifyStatusChanged();
}

// Reopens the engine after a device notification. The invoker runs it on the pane's thread, which
// matters because it reads the lists and updates widgets. Either branch below ends by refreshing
// the status lines.
void CGeneralPrefsPane::OnDeviceNotification()
{
    m_engine.Stop();
    m_engine.Open();
    m_engine.Start();
    // Closed lists select nothing, which would read as "No Device" for both
    // directions: only lists that exist carry a choice to re-apply.
    if (HasNativeHandle() && m_inputDeviceList.HasNativeHandle())
        OnDeviceSelected();
    else
        NotifyStatusChanged();
}

void CGeneralPrefsPane::OnTapTempoSetup()
{
    // Created at the first click and then kept until the destructor, so later clicks reuse the
    // same dialog and its setting.
    if (m_tapTempoDialog == nullptr)
    {
        // The casts give both branches one type, as the proxy and the empty source are of
        // different classes.
        Orvex::Audio::Plugin::IConstMIDICCMessage& source =
            m_midiProxy != nullptr ? static_cast<Orvex::Audio::Plugin::IConstMIDICCMessage&>(*m_midiProxy)
                                   : NoMIDISource();
        m_tapTempoDialog = std::make_unique<Orvex::Audio::Plugin::CGUIActionTriggerSetupDialog>(
            m_engine.GetTapTempoSetting(), source, "Tap Tempo", m_capture);
    }
    // The dialog object can exist without a window, on first use or after its window was
    // destroyed, so the window is made when needed. It has to exist before the dialog can be
    // centered and shown.
    if (!m_tapTempoDialog->HasNativeHandle())
        m_tapTempoDialog->AddChild(*this);
    Orvex::GUI::CenterWindow(m_tapTempoDialog->GetNativeHandle());
    m_tapTempoDialog->Show(true);
}

// Null for an index out of range and while no rows are built; a returned cell is good until
// ReleaseLayout.
Orvex::Layout::ILayoutCell* CGeneralPrefsPane::GetInputRow(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_inputRows.size() ? m_inputRows[static_cast<std::size_t>(index)]
                                                                              : nullptr;
}

Orvex::Layout::ILayoutCell* CGeneralPrefsPane::GetOutputRow(std::int32_t index) const
{
    return index >= 0 && static_cast<std::size_t>(index) < m_outputRows.size()
               ? m_outputRows[static_cast<std::size_t>(index)]
               : nullptr;
}

Orvex::Layout::ILayoutCell* CGeneralPrefsPane::GetInputPanelCell() const
{
    return m_inputPanelCell;
}

Orvex::Layout::ILayoutCell* CGeneralPrefsPane::GetOutputPanelCell() const
{
    return m_outputPanelCell;
}

// Returns null, not an empty string, while the page has no rows, unlike the status text getters
// below.
const char* CGeneralPrefsPane::GetInputDeviceLabelText() const
{
    return m_inputDeviceLabel != nullptr ? m_inputDeviceLabel->GetTextValue().GetValue() : nullptr;
}

const char* CGeneralPrefsPane::GetEngineStateText() const
{
    return StatusTextOf(m_engineStateHost);
}

const char* CGeneralPrefsPane::GetEngineReasonText() const
{
    return m_engineReason != nullptr ? m_engineReason->GetTextValue().GetValue() : "";
}

const char* CGeneralPrefsPane::GetLatencyText() const
{
    return StatusTextOf(m_latencyHost);
}

// Returns the row titles in the order they were added, read from the live labels. The input title
// thus reads "Audio Input:" or "Audio Device:" depending on the subsystem, and the result is empty
// when no page is built.
std::vector<const char*> CGeneralPrefsPane::GetRowLabels() const
{
    std::vector<const char*> texts;
    for (Orvex::GUI::LightWidgets::CTextLightWidget* label : m_rowLabels)
        texts.push_back(label->GetTextValue().GetValue());
    return texts;
}

} // namespace OrvexExt::StandAlonePlugin
