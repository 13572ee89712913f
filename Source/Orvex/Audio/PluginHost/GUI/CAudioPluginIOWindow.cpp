/*
 * Runs a modal window that edits a hosted plug-in's channel wiring directly in the caller's map.
 * Two count lists and a check box are bound to the map through parameter wrappers, while the
 * per-channel lists go through row commands to OnRowChanged. A count change runs back through
 * OnCountChanged, which enables and refills the channel rows from the map. Controls are built in
 * OnCreate and dropped in ClearControls, and the buttons post a command that stores the result
 * DoModal returns.
 */
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"

#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISettingsTableBuilder.h"
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Orvex/System/IThreadInvoker.h"

#include <cstdio>
#include <string>

namespace Orvex::Audio::PluginHost
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using CountParam =
    DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, IConstParamInfo, CParamInfo, std::int32_t, std::int32_t>;
using MuteParam = DataModel::TCaptureValueWrapper<DSP::CProcessorIOMap, IConstParamInfo, CParamInfo, bool, bool>;
using Plugin::CMIDISettingsTableBuilder;

constexpr int kListWidth = 120;
constexpr int kListHeight = 22;
constexpr int kCheckBoxWidth = 160;
constexpr int kCheckBoxHeight = 20;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

std::int32_t InputsCountOf(const Plugin::IAudioProcessor& processor)
{
    return processor.GetIOConfiguration().GetInputs().GetCount();
}

std::int32_t OutputsCountOf(const Plugin::IAudioProcessor& processor)
{
    return processor.GetIOConfiguration().GetOutputs().GetCount();
}

std::unique_ptr<CountParam> MakeCountParam(DSP::CProcessorIOMap& map, std::int32_t (DSP::CProcessorIOMap::*getter)() const,
                                           void (DSP::CProcessorIOMap::*setter)(std::int32_t), std::int32_t maximum,
                                           const char* name)
{
    // The wrapper reads and writes the map through the given member functions, so choosing a count
    // calls the setter on the caller's map. The range starts at -1, the automatic count, and ends
    // at the hosted channel count.
    auto param = std::make_unique<CountParam>(&map, getter, setter);
    param->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamInteger, -1.0, maximum, -1.0, name);
    return param;
}

std::string Formatted(const char* format, std::int32_t number)
{
    char text[64];
    // snprintf cuts a longer text to 63 characters and still terminates it.
    std::snprintf(text, sizeof(text), format, number);
    return text;
}

// "%d Inputs" for 0, 2, 3 ...; the last letter dropped for 1 ("1 Input").
std::string CountEntry(const char* format, std::int32_t count)
{
    std::string entry = Formatted(format, count);
    // Dropping the last character relies on the format ending in the plural letter.
    if (count == 1 && !entry.empty())
        entry.pop_back();
    return entry;
}

} // namespace

// A row's list changed: carries its side and channel index.
class CAudioPluginIOWindow::CRowCommand final : public Core::ICommand
{
public:
    CRowCommand(CAudioPluginIOWindow& window, bool output, std::int32_t index)
        : m_window(window), m_output(output), m_index(index)
    {
    }
    void Execute() override { m_window.OnRowChanged(m_output, m_index); }

private:
    // Held by reference, so the window must outlive the command; it owns its row commands in
    // m_rowCommands.
    CAudioPluginIOWindow& m_window;
    bool m_output;
    std::int32_t m_index;
};

// Posted by "Ok" and "Cancel": ends the modal run with its result.
class CAudioPluginIOWindow::CEndCommand final : public Core::ICommand
{
public:
    CEndCommand(CAudioPluginIOWindow& window, std::int32_t result) : m_window(window), m_result(result) {}
    void Execute() override
    {
        // The result is stored before the modal run ends, because DoModal reads m_result as soon
        // as that run returns.
        m_window.m_result = m_result;
        m_window.EndModal();
    }

private:
    CAudioPluginIOWindow& m_window;
    std::int32_t m_result;
};

// The hosted counts are read once here, so a later change of the processor's configuration does
// not alter the rows. The map is kept by reference and edited in place: "Cancel" undoes nothing,
// and only the result of DoModal tells the caller whether to keep the edits.
CAudioPluginIOWindow::CAudioPluginIOWindow(DSP::CProcessorIOMap& map, const Plugin::IAudioProcessor& processor,
                                           std::int32_t hostInputsCount, std::int32_t hostOutputsCount)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_map(map),
      m_hostInputsCount(hostInputsCount), m_hostOutputsCount(hostOutputsCount),
      m_hostedInputsCount(InputsCountOf(processor)), m_hostedOutputsCount(OutputsCountOf(processor)),
      m_countChangedCommand(this, &CAudioPluginIOWindow::OnCountChanged),
      m_okCommand(this, &CAudioPluginIOWindow::OnOk), m_cancelCommand(this, &CAudioPluginIOWindow::OnCancel),
      m_content(CMIDISettingsTableBuilder::MakeContentRoot(), true)
{
    m_inputsCountParam = MakeCountParam(map, &DSP::CProcessorIOMap::GetInputsCount,
                                        &DSP::CProcessorIOMap::SetInputsCount, m_hostedInputsCount, "inputsCount");
    m_outputsCountParam = MakeCountParam(map, &DSP::CProcessorIOMap::GetOutputsCount,
                                         &DSP::CProcessorIOMap::SetOutputsCount, m_hostedOutputsCount, "outputsCount");
    auto mute = std::make_unique<MuteParam>(&map, &DSP::CProcessorIOMap::GetMuteUnusedChannels,
                                            &DSP::CProcessorIOMap::SetMuteUnusedChannels);
    mute->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "muteUnusedChannels");
    m_muteParam = std::move(mute);
    // Both counts share one command, as the handler reads both from the map again. The mute flag
    // needs none, since neither the enabling nor the content of the rows depends on it.
    m_inputsCountParam->GetValueChangedEvent().Connect(m_countChangedCommand);
    m_outputsCountParam->GetValueChangedEvent().Connect(m_countChangedCommand);
}

CAudioPluginIOWindow::~CAudioPluginIOWindow()
{
    // The native window goes first, while virtual calls still reach this class's OnDestroy.
    // ClearControls then runs again for a window that was never created; on cleared members it
    // finds nothing left to do.
    DestroyNative();
    ClearControls();
    m_inputsCountParam->GetValueChangedEvent().DisconnectAll(&m_countChangedCommand);
    m_outputsCountParam->GetValueChangedEvent().DisconnectAll(&m_countChangedCommand);
}

bool CAudioPluginIOWindow::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu | kOverlapped);
}

bool CAudioPluginIOWindow::DoModal(Platform::Windowing::WindowHandle owner)
{
    // Starting from 0 makes a run that ends without "Ok" count as cancelled. A failed creation
    // returns false too, so the caller cannot tell the two apart.
    m_result = 0;
    Show(true);
    if (!HasNativeHandle() && !Create(owner))
        return false;
    CWindow::DoModal(true);
    return m_result == 1;
}

bool CAudioPluginIOWindow::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (!CWidgetEventsTarget::OnCreate(event))
        return false;
    // The layout needs the content as a CWidgetBase; any other content, or none, makes the
    // creation fail.
    auto* root = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (root == nullptr)
        return false;
    CMIDISettingsTableBuilder::LayOutTable(*root, m_content,
                                           [this](Layout::CTableLayoutCell& table) { BuildControls(table); });
    return true;
}

void CAudioPluginIOWindow::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    ClearControls();
}

void CAudioPluginIOWindow::ClearControls()
{
    // The default button manager was given a raw pointer to the "Ok" button, so it is emptied
    // before the button is destroyed. The null checks let this method run before the controls are
    // built and a second time after they are gone.
    GetDefaultButtonManager().Clear();
    if (m_okButton != nullptr)
        m_okButton->GetClickedEvent().DisconnectAll(&m_okCommand);
    if (m_cancelButton != nullptr)
        m_cancelButton->GetClickedEvent().DisconnectAll(&m_cancelCommand);
    // These vectors and pointers only refer to controls that m_controls owns, so they are reset
    // before the owners go.
    m_inputRows.clear();
    m_outputRows.clear();
    m_inputsCountList = nullptr;
    m_outputsCountList = nullptr;
    m_muteBox = nullptr;
    m_okButton = nullptr;
    m_cancelButton = nullptr;
    m_content.RemoveAllLightWidgets();
    // The lists go before the commands they notify.
    m_controls.clear();
    m_rowCommands.clear();
}

// Takes ownership of the control and puts it into the table row added last. The control moves into
// m_controls at the end because the layout cell needs its raw pointer first; callers that use the
// control later take that pointer before the call.
void CAudioPluginIOWindow::Place(Layout::CTableLayoutCell& table, std::unique_ptr<GUI::CWidget> control, int width,
                                 int height)
{
    control->SetSize(Core::C2DSize(width, height));
    control->Create(m_content);
    table.AddCell(new GUI::CWidgetLayoutCell(control.get(), 0, 0, 0, Layout::kLayoutVertical),
                  CMIDISettingsTableBuilder::LeftAligned(), 1);
    m_controls.push_back(std::move(control));
}

void CAudioPluginIOWindow::BuildControls(Layout::CTableLayoutCell& table)
{
    // The automatic entry names the configuration's count only while the
    // map is automatic when the window opens.
    AddCountRow(table, "Audio Inputs:", *m_inputsCountParam, "%d Inputs", m_hostedInputsCount,
                m_map.GetInputsCount() == -1 ? m_hostedInputsCount : -1, m_inputsCountList);
    AddCountRow(table, "Audio Outputs:", *m_outputsCountParam, "%d Outputs", m_hostedOutputsCount,
                m_map.GetOutputsCount() == -1 ? m_hostedOutputsCount : -1, m_outputsCountList);
    // A row is made for each hosted channel, whatever count the map has now; UpdateEnabling
    // decides which can be used. That way a count change needs no new controls.
    AddChannelRows(table, "Input Channels", m_hostedInputsCount, false);
    AddChannelRows(table, "Output Channels", m_hostedOutputsCount, true);

    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    auto mute = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(m_muteParam.get());
    m_muteBox = mute.get();
    Place(table, std::move(mute), kCheckBoxWidth, kCheckBoxHeight);
    m_muteBox->SetText("Mute unused channels");
    m_muteBox->InvalidateAll();

    AddButtons(table);
    // Both calls walk the row vectors, so they come after AddChannelRows has filled them.
    UpdateEnabling();
    FillRows();
}

void CAudioPluginIOWindow::AddCountRow(Layout::CTableLayoutCell& table, const char* label,
                                       DataModel::ICaptureParam& param, const char* entryFormat,
                                       std::int32_t hostedCount, std::int32_t automaticCount,
                                       DataModel::GUIWidgets::CGUISysParamDropDownList*& list)
{
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    CMIDISettingsTableBuilder(m_content, m_controls, false)
        .AddLabel(table, label, false, false, CMIDISettingsTableBuilder::LeftAligned());
    auto created = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(&param, false);
    created->GetTextViewer().Connect(param);
    list = created.get();
    Place(table, std::move(created), kListWidth, kListHeight);
    // The temporary string lives until the AddString call has returned, so its c_str() can be
    // passed on directly.
    list->AddString(automaticCount >= 0 ? Formatted("Automatic (%d)", automaticCount).c_str() : "Automatic");
    // With two hosted inputs the list reads "Automatic", "0 Inputs", "1 Input", "2 Inputs": four
    // entries for the parameter's values -1 to 2, in the same order.
    for (std::int32_t count = 0; count <= hostedCount; ++count)
        list->AddString(CountEntry(entryFormat, count).c_str());
    list->InvalidateAll();
}

void CAudioPluginIOWindow::AddChannelRows(Layout::CTableLayoutCell& table, const char* title, std::int32_t count,
                                          bool output)
{
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    CMIDISettingsTableBuilder builder(m_content, m_controls, false);
    builder.AddLabel(table, title, true, false, CMIDISettingsTableBuilder::LeftAligned());
    // Rows are appended in channel order to a vector that starts empty, so a row's position is its
    // hosted channel index. FillRows, UpdateEnabling and OnRowChanged rely on this.
    std::vector<GUI::Widgets::CDropDownList*>& rows = output ? m_outputRows : m_inputRows;
    for (std::int32_t channel = 0; channel < count; ++channel)
    {
        table.AddRow(Layout::CTableLayoutCell::CRowOptions());
        builder.AddLabel(table, Formatted("%02d.", channel + 1).c_str(), false, false, CMIDISettingsTableBuilder::LeftAligned());
        auto list = std::make_unique<GUI::Widgets::CDropDownList>();
        GUI::Widgets::CDropDownList* row = list.get();
        Place(table, std::move(list), kListWidth, kListHeight);
        // The event is connected to the command object itself, which stays at its address when the
        // vector of unique pointers grows.
        m_rowCommands.push_back(std::make_unique<CRowCommand>(*this, output, channel));
        row->GetSelectionChangedEvent().Connect(*m_rowCommands.back());
        rows.push_back(row);
    }
}

void CAudioPluginIOWindow::AddButtons(Layout::CTableLayoutCell& table)
{
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    auto ok = std::make_unique<GUI::Widgets::CButton>();
    ok->SetText("Ok");
    m_okButton = ok.get();
    Place(table, std::move(ok), kButtonWidth, kButtonHeight);
    auto cancel = std::make_unique<GUI::Widgets::CButton>();
    cancel->SetText("Cancel");
    m_cancelButton = cancel.get();
    Place(table, std::move(cancel), kButtonWidth, kButtonHeight);
    // Setting the default button and connecting the two events is undone in ClearControls; a
    // further connection made here needs its counterpart there.
    GetDefaultButtonManager().SetDefaultButton(m_okButton);
    m_okButton->GetClickedEvent().Connect(m_okCommand);
    m_cancelButton->GetClickedEvent().Connect(m_cancelCommand);
}

void CAudioPluginIOWindow::OnCountChanged()
{
    // Changing a count can rewire the map: going from -1 to 2 starts with the identity wiring, so
    // the first two rows must now show "Channel 1" and "Channel 2" if the hosting side has them.
    // Hence the rows are refilled as well as enabled.
    UpdateEnabling();
    FillRows();
}

void CAudioPluginIOWindow::UpdateEnabling()
{
    const std::int32_t inputs = m_map.GetInputsCount();
    const std::int32_t outputs = m_map.GetOutputsCount();
    // An automatic count (-1) and a count of 0 both disable the whole group. With four rows and a
    // count of 2, rows 0 and 1 are enabled and rows 2 and 3 are not.
    m_inputGroupEnabled = inputs > 0;
    m_outputGroupEnabled = outputs > 0;
    for (std::size_t row = 0; row < m_inputRows.size(); ++row)
        m_inputRows[row]->SetEnabled(m_inputGroupEnabled && static_cast<std::int32_t>(row) < inputs);
    for (std::size_t row = 0; row < m_outputRows.size(); ++row)
        m_outputRows[row]->SetEnabled(m_outputGroupEnabled && static_cast<std::int32_t>(row) < outputs);
}

void CAudioPluginIOWindow::FillRows()
{
    // While the flag is set OnRowChanged returns at once. Otherwise a selection change raised by
    // refilling a list could be written into the map as if the user had made it.
    m_updating = true;
    const auto fill = [](GUI::Widgets::CDropDownList& list, std::int32_t hostChannels, std::int32_t mapped) {
        list.ResetContent();
        list.AddString("None");
        for (std::int32_t channel = 1; channel <= hostChannels; ++channel)
            list.AddString(Formatted("Channel %d", channel).c_str());
        // Entry 0 is "None", so channels are shifted by one: -1 selects entry 0 and channel 0
        // selects "Channel 1". A channel the hosting side does not have, such as 5 with two host
        // channels (entry 6 of 3), is shown as "None", but the map keeps it until the user picks
        // another entry.
        const std::int32_t entry = mapped + 1;
        list.SetSelectedIndex(entry >= 0 && entry < list.GetCount() ? entry : 0);
    };
    for (std::size_t row = 0; row < m_inputRows.size(); ++row)
        fill(*m_inputRows[row], m_hostInputsCount, m_map.GetInputMap(static_cast<std::int32_t>(row)));
    for (std::size_t row = 0; row < m_outputRows.size(); ++row)
        fill(*m_outputRows[row], m_hostOutputsCount, m_map.GetOutputMap(static_cast<std::int32_t>(row)));
    m_updating = false;
}

void CAudioPluginIOWindow::OnRowChanged(bool output, std::int32_t index)
{
    if (m_updating)
        return;
    const std::vector<GUI::Widgets::CDropDownList*>& rows = output ? m_outputRows : m_inputRows;
    if (index < 0 || static_cast<std::size_t>(index) >= rows.size())
        return;
    // Reverses the shift made in FillRows: entry 0 gives -1 (none) and entry 3 gives channel 2.
    const std::int32_t channel = rows[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1;
    if (output)
        m_map.SetOutputMap(index, channel);
    else
        m_map.SetInputMap(index, channel);
}

void CAudioPluginIOWindow::OnOk()
{
    // The end of the modal run is posted rather than done here, so the button's click event does
    // not end the run from within its own handler.
    GetThreadInvoker().InvokeAsync(new CEndCommand(*this, 1), true);
}

void CAudioPluginIOWindow::OnCancel()
{
    GetThreadInvoker().InvokeAsync(new CEndCommand(*this, 0), true);
}

} // namespace Orvex::Audio::PluginHost
