/*
 * Builds a scrollable table that edits the MIDI and automation mapping of many parameters at once.
 * Build makes a header, an "All Parameters" row and one row for each parameter, wrapping every
 * setting property in a parameter that its control shows. Links between these parameters do the
 * rest: they spread a change in the All row down its column, grey controls out while the global
 * setting is used, keep one row learning at a time and copy the last MIDI message into that row.
 * All of it lives as long as one window, and TearDown returns the pane to its empty state.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDICCSettingsPane.h"

#include "Orvex/Audio/Plugin/IConstMIDICCMessage.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CEnableStateParam.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISettingsTableBuilder.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureParamLink.h"
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"
#include "Orvex/DataModelProxies/TConstCaptureValueWrapper.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Platform/Windowing/WindowStyles.h"

#include <algorithm>
#include <string>

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamInteger;

using MessageParam = DataModel::TConstCaptureValueWrapper<IConstMIDICCMessage, IConstParamInfo, CParamInfo, std::int32_t>;
using EventBoolParam = TMIDISettingParam<IMIDIEventSetting, bool>;
using EventIntParam = TMIDISettingParam<IMIDIEventSetting, int>;
using CCBoolParam = TMIDISettingParam<IMIDICCSetting, bool>;
using CCIntParam = TMIDISettingParam<IMIDICCSetting, int>;
using CCRealParam = TMIDISettingParam<IMIDICCSetting, double>;

constexpr int kPaneMinTextHeight = 14;
constexpr int kPaneMaxTextHeight = 14;
// The default response within the 0..12 range, used by the All row and the parameter rows alike.
constexpr int kLinearCurve = 6;

// The exclusion of the learn buttons: any change writes 0 into the others.
double AlwaysZero(DataModel::Objects::ParamCombinations::ValueIterator&)
{
    return 0.0;
}

// A copy of the parameter's description for one end of its range.
CParamInfo RangeInfo(const IConstParamInfo& param, const char* prefix, bool atMaximum)
{
    CParamInfo info(param);
    const char* name = param.GetName();
    // A parameter named Cutoff becomes "Min Cutoff" or "Max Cutoff". A missing name leaves only
    // the prefix.
    info.SetName((std::string(prefix) + (name != nullptr ? name : "")).c_str());
    // Both ends keep the parameter's full range and differ in their default: for -60 to 6, the Min
    // entry defaults to -60 and the Max entry to 6.
    info.SetDefault(atMaximum ? param.GetMax() : param.GetMin());
    return info;
}

} // namespace

CMIDICCSettingsPane::CMIDICCSettingsPane(IConstMIDICCMessage& source, const Params& params, Settings& settings,
                                         Core::TValue<bool>* useGlobal)
    : CWidgetEventsTarget(&CScrollablePane::GetEventsTarget()), m_source(source), m_params(params),
      m_settings(settings), m_useGlobal(useGlobal),
      m_content(CMIDISettingsTableBuilder::MakeContentRoot(), true)
{
    SetHorizontalLineStep(5);
    SetVerticalLineStep(20);
}

// The content is detached from the scroll pane before what it shows is released. TearDown may have
// run already from OnDestroy, in which case it finds only empty lists.
CMIDICCSettingsPane::~CMIDICCSettingsPane()
{
    SetContent(nullptr, 0);
    TearDown();
}

bool CMIDICCSettingsPane::OnCreate(const GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    Build();
    return true;
}

void CMIDICCSettingsPane::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    TearDown();
}

// Puts a new parameter into m_built, which holds it until TearDown, and returns it with its own
// type so the caller can still set it up. Links and controls keep plain pointers to it, so a
// parameter made for the table has to go through here.
template <typename TParam>
TParam* CMIDICCSettingsPane::Keep(TParam* param)
{
    m_built.emplace_back(param);
    return param;
}

// Makes a parameter that stands for no setting and holds its own value. The starting value is set
// before a link is attached, so it does not spread to the rows.
DataModel::ICaptureParam* CMIDICCSettingsPane::MakeAllParam(int type, double min, double max, double value)
{
    auto* param = Keep(new DataModel::Objects::CCaptureParam());
    param->GetEditableInfo() = CParamInfo(type, min, max, value);
    param->SetValue(value);
    return param;
}

// Rows are counted as built, not by parameter index. If the entry at index 1 was skipped for a
// null setting, row 1 is the parameter at index 2. An index out of range gives null.
DataModel::ICaptureParam* CMIDICCSettingsPane::GetRowLearn(std::int32_t row) const
{
    return row >= 0 && row < static_cast<std::int32_t>(m_rowLearns.size()) ? m_rowLearns[static_cast<std::size_t>(row)]
                                                                           : nullptr;
}

// Does nothing without a global switch, so callers need not check. Build must create
// m_useGlobalLink before it adds controls, or they would silently miss the greying.
void CMIDICCSettingsPane::GreyWithUseGlobal(Core::IEnable& control)
{
    if (m_useGlobalLink != nullptr)
        m_useGlobalLink->AddTarget(Keep(new CEnableStateParam(control)));
}

// The order matters: the shared message parameters and links come first, then the All row, then
// the parameter rows that attach themselves to both. The content stays hidden until everything is
// laid out. It relies on the empty state that TearDown leaves, since the row count and the lists
// are only added to.
void CMIDICCSettingsPane::Build()
{
    const int minimumChannel = m_output ? 1 : 0;
    Core::IEventProvider* messageChanged = &m_source.GetChangedEvent();
    // One pair of parameters follows the last received message for the whole table. The learn
    // links of each row read from it.
    auto* lastChannel = Keep(new MessageParam(&m_source, &IConstMIDICCMessage::GetChannel, messageChanged));
    lastChannel->GetEditableInfo() = CParamInfo(kParamInteger, minimumChannel, 16.0, minimumChannel);
    m_lastChannel = lastChannel;
    auto* lastNumber = Keep(new MessageParam(&m_source, &IConstMIDICCMessage::GetNumber, messageChanged));
    lastNumber->GetEditableInfo() = CParamInfo(kParamInteger, 0.0, 127.0, 0.0);
    m_lastNumber = lastNumber;

    // The vector owns the links and the raw members are shortcuts into it. Its elements are
    // pointers, so the links stay in place as the vector grows.
    m_multipleLinks.push_back(std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>());
    m_exclusion = m_multipleLinks.back().get();
    m_exclusion->SetCombination(&AlwaysZero);
    m_exclusion->SetNormalized(false);
    // The link acts on a change of a Learn switch, not when switches are added to it as the rows
    // are built.
    m_exclusion->SetTriggerOnModify(true);
    m_exclusion->SetEnabled(true);
    if (m_useGlobal != nullptr)
    {
        m_multipleLinks.push_back(std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>());
        m_useGlobalLink = m_multipleLinks.back().get();
        m_useGlobalLink->SetNormalized(true);
        // Reversed on the 0..1 scale: with the global setting at 1, the controls get an enabled
        // state of 0.
        m_useGlobalLink->SetReverse(true);
        m_useGlobalLink->SetEnabled(true);
    }

    m_content.Show(false);
    m_content.Create(*this);
    CMIDISettingsTableBuilder builder(m_content, m_controls, true);

    GUI::CWidgetLayoutCell main(&m_content, 15, 5, 15, Layout::kLayoutVertical);
    main.SetAutoWidth(true);
    main.SetAutoHeight(true);
    // Adds a line with a check box and its text, and returns both the parameter and the box: the
    // global switch needs the first as a link source, the send switch needs the second to be
    // greyed.
    const auto addSwitchRow = [&](Core::TValue<bool>& value, const char* text) {
        auto* param = Keep(new TMIDISettingParam<Core::TValue<bool>, bool>(
            &value, &Core::TValue<bool>::GetValue, &Core::TValue<bool>::SetValue, &value.GetValueChangedEvent()));
        param->GetEditableInfo() = CParamInfo(kParamBoolean, 0.0, 1.0, 0.0);
        auto* row = new Layout::CGroupLayoutCell(0, 0, 0, 0, 5, Layout::kLayoutHorizontal);
        row->SetAutoWidth(true);
        row->SetAutoHeight(true);
        main.AddCell(row, CMIDISettingsTableBuilder::LeftAligned(), 1);
        DataModel::GUIWidgets::CGUISysParamCheckBox& box = builder.AddCheckBox(*row, *param);
        builder.AddLabel(*row, text, false, false, CMIDISettingsTableBuilder::LeftAligned());
        return std::make_pair(param, &box);
    };
    // The box of this switch is not greyed by its own link; otherwise the user could not turn the
    // global setting off again.
    if (m_useGlobal != nullptr)
        m_useGlobalLink->AddSource(addSwitchRow(*m_useGlobal, "Use global setting").first);
    if (m_send != nullptr && !m_output)
        GreyWithUseGlobal(*addSwitchRow(*m_send, "Send MIDI events when parameters values change").second);

    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    table->SetAutoWidth(true);
    table->SetAutoHeight(true);
    main.AddCell(table, Layout::CLayoutOptions(), 1);
    AddHeaderRow(*table);
    table->AddRow(Layout::CTableLayoutCell::CRowOptions());
    // This must come before the parameter rows, which look up the column links made here.
    AddAllRow(*table);
    Layout::CTableLayoutCell::CRowOptions spacer;
    spacer.height = 5;
    table->AddRow(spacer);
    // The shorter list decides: 10 settings and 8 parameters give 8 rows. An entry with a null
    // setting or parameter is left out without an empty row.
    const std::int32_t rows = std::min(m_settings.GetCount(), m_params.GetCount());
    for (std::int32_t i = 0; i < rows; ++i)
        if (IMIDICCSetting* setting = m_settings.GetAt(i))
            if (const DataModel::ICaptureParam* param = m_params.GetAt(i))
                AddParameterRow(*table, *setting, *param);

    main.SetLayoutEnabled(true, false);
    main.Relayout();
    // Kept as a number because the layout tree's root is local to this method.
    m_columnCount = table->GetColumnCount();
    SetContent(&m_content, 0);
    ShowHorizontalScrollBar(true);
    ShowVerticalScrollBar(true);
    // The controls are shown first and their container last, so the finished table appears at
    // once.
    for (const auto& control : m_controls)
        control->Show(true);
    m_content.Show(true);
}

void CMIDICCSettingsPane::AddHeaderRow(Layout::CTableLayoutCell& table)
{
    CMIDISettingsTableBuilder builder(m_content, m_controls, true);
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    builder.AddLabel(table, "Parameter Name", true, false, CMIDISettingsTableBuilder::LeftAligned());
    builder.AddEmpty(table);
    if (m_output)
        builder.AddHeader(table, "Enable", "Autom.", true);
    builder.AddHeader(table, "Enable", "MIDI", true);
    builder.AddHeader(table, "Channel", m_output ? "(1-16)" : "(0-16)", false);
    builder.AddHeader(table, "CC", "(0-127)", false);
    // These stand above the Learn button and the two empty cells that follow it in a parameter
    // row.
    for (int i = 0; i < 3; ++i)
        builder.AddEmpty(table);
    builder.AddHeader(table, "Control", "Response", true);
    builder.AddHeader(table, "Control", "Min", true);
    builder.AddHeader(table, "Control", "Max", true);
}

// Each column link copies a value as it stands to the same column of every row: setting the All
// channel to 3 writes 3 into each row's channel. CC number, Learn, Min and Max have no common
// control.
void CMIDICCSettingsPane::AddAllRow(Layout::CTableLayoutCell& table)
{
    CMIDISettingsTableBuilder builder(m_content, m_controls, true);
    const int minimumChannel = m_output ? 1 : 0;
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    builder.AddLabel(table, "All Parameters ", true, true, CMIDISettingsTableBuilder::LeftAligned());
    builder.AddEmpty(table);
    // The index is the column number that AddParameterRow passes to addToAll: 0 automation, 1
    // MIDI, 2 channel, 3 response. For inputs, entry 0 is null and its link stays null too.
    DataModel::ICaptureParam* all[4] = {
        m_output ? MakeAllParam(kParamBoolean, 0.0, 1.0, 0.0) : nullptr, MakeAllParam(kParamBoolean, 0.0, 1.0, 0.0),
        MakeAllParam(kParamInteger, minimumChannel, 16.0, minimumChannel),
        MakeAllParam(kParamInteger, 0.0, 12.0, kLinearCurve)};
    m_allResponse = all[3];
    for (int column = 0; column < 4; ++column)
    {
        if (all[column] == nullptr)
            continue;
        m_multipleLinks.push_back(std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>());
        m_allLinks[column] = m_multipleLinks.back().get();
        m_allLinks[column]->SetNormalized(false);
        // Only a later change in this row is passed on. Without this, opening the pane could
        // overwrite the stored settings with the All row's defaults.
        m_allLinks[column]->SetTriggerOnModify(true);
        m_allLinks[column]->AddSource(all[column]);
        m_allLinks[column]->SetEnabled(true);
    }
    if (all[0] != nullptr)
        GreyWithUseGlobal(builder.AddCheckBox(table, *all[0]));
    GreyWithUseGlobal(builder.AddCheckBox(table, *all[1]));
    GreyWithUseGlobal(builder.AddNumberBox(table, *all[2]));
    // Four empty cells take the place of CC number, Learn and the two spacers, which puts the
    // curve list under its "Response" header.
    for (int i = 0; i < 4; ++i)
        builder.AddEmpty(table);
    GreyWithUseGlobal(builder.AddCurveList(table, *all[3], m_output, false));
}

// Adds one parameter's controls and links them to the All row, the global switch and the learning.
// The cells must follow the order of AddHeaderRow. Edits go straight into the setting through the
// parameters.
void CMIDICCSettingsPane::AddParameterRow(Layout::CTableLayoutCell& table, IMIDICCSetting& setting,
                                          const DataModel::ICaptureParam& param)
{
    CMIDISettingsTableBuilder builder(m_content, m_controls, true);
    const int minimumChannel = m_output ? 1 : 0;
    Core::IEventProvider* changed = &setting.GetChangedEvent();
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    const char* name = param.GetInfo().GetName();
    builder.AddLabel(table, name != nullptr ? name : "", false, false, CMIDISettingsTableBuilder::LeftAligned());
    builder.AddEmpty(table);

    // A column without a link is skipped silently, so a row added before the All row would not
    // follow it.
    const auto addToAll = [this](int column, DataModel::ICaptureParam* target) {
        if (m_allLinks[column] != nullptr)
            m_allLinks[column]->AddTarget(target);
    };
    if (m_output)
    {
        auto* automation = Keep(new CCBoolParam(&setting, &IMIDICCSetting::IsAutomationEnabled,
                                                &IMIDICCSetting::SetAutomationEnabled, changed));
        automation->GetEditableInfo() = CParamInfo(kParamBoolean, 0.0, 1.0, 0.0);
        addToAll(0, automation);
        GreyWithUseGlobal(builder.AddCheckBox(table, *automation));
    }
    // The MIDI switch, channel and number are members of IMIDIEventSetting, which IMIDICCSetting
    // derives from, so they use the other parameter types.
    auto* midi = Keep(new EventBoolParam(&setting, &IMIDIEventSetting::IsMIDIEnabled,
                                         &IMIDIEventSetting::SetMIDIEnabled, changed));
    midi->GetEditableInfo() = CParamInfo(kParamBoolean, 0.0, 1.0, 0.0);
    addToAll(1, midi);
    GreyWithUseGlobal(builder.AddCheckBox(table, *midi));
    auto* channel =
        Keep(new EventIntParam(&setting, &IMIDIEventSetting::GetChannel, &IMIDIEventSetting::SetChannel, changed));
    channel->GetEditableInfo() = CParamInfo(kParamInteger, minimumChannel, 16.0, minimumChannel);
    addToAll(2, channel);
    GreyWithUseGlobal(builder.AddNumberBox(table, *channel));
    auto* number =
        Keep(new EventIntParam(&setting, &IMIDIEventSetting::GetNumber, &IMIDIEventSetting::SetNumber, changed));
    number->GetEditableInfo() = CParamInfo(kParamInteger, 0.0, 127.0, 65.0);
    GreyWithUseGlobal(builder.AddNumberBox(table, *number));

    auto* learn = Keep(new DataModel::Objects::CCaptureParam());
    learn->GetEditableInfo() = CParamInfo(kParamBoolean, 0.0, 1.0, 0.0);
    m_rowLearns.push_back(learn);
    // Each Learn switch is both source and target of the exclusion. Turning on row 5 while row 2
    // is learning writes 0 into row 2.
    m_exclusion->AddSource(learn);
    m_exclusion->AddTarget(learn);
    GreyWithUseGlobal(builder.AddLearnButton(table, *learn));
    // Turns the row's two learn links on and off with its Learn switch, by way of their enabled
    // state.
    m_multipleLinks.push_back(std::make_unique<DataModel::Objects::CMultipleCaptureParamLink>());
    DataModel::Objects::CMultipleCaptureParamLink& learnSwitch = *m_multipleLinks.back();
    learnSwitch.SetNormalized(false);
    learnSwitch.SetEnabled(true);
    learnSwitch.AddSource(learn);
    // While the row is learning, a message on channel 2 with number 74 sets the row's channel to 2
    // and its CC number to 74, and the parameters write both into the setting.
    for (auto [from, to] : {std::make_pair(m_lastChannel, static_cast<DataModel::ICaptureParam*>(channel)),
                            std::make_pair(m_lastNumber, static_cast<DataModel::ICaptureParam*>(number))})
    {
        m_learnLinks.push_back(std::make_unique<DataModel::Objects::CCaptureParamLink>(from, to));
        // Switching learning on copies nothing: only the next message does.
        m_learnLinks.back()->SetTriggerOnModify(true);
        m_learnLinks.back()->SetEnabled(false);
        learnSwitch.AddTarget(Keep(new CEnableStateParam(*m_learnLinks.back())));
    }
    builder.AddEmpty(table);
    builder.AddEmpty(table);

    auto* curve = Keep(new CCIntParam(&setting, &IMIDICCSetting::GetCurve, &IMIDICCSetting::SetCurve, changed));
    curve->GetEditableInfo() = CParamInfo(kParamInteger, 0.0, 12.0, kLinearCurve);
    addToAll(3, curve);
    GreyWithUseGlobal(builder.AddCurveList(table, *curve, m_output, true));
    auto* min = Keep(new CCRealParam(&setting, &IMIDICCSetting::GetMin, &IMIDICCSetting::SetMin, changed));
    min->GetEditableInfo() = RangeInfo(param.GetInfo(), "Min ", false);
    GreyWithUseGlobal(builder.AddRangeText(table, *min, kPaneMinTextHeight));
    auto* max = Keep(new CCRealParam(&setting, &IMIDICCSetting::GetMax, &IMIDICCSetting::SetMax, changed));
    max->GetEditableInfo() = RangeInfo(param.GetInfo(), "Max ", true);
    GreyWithUseGlobal(builder.AddRangeText(table, *max, kPaneMaxTextHeight));
    ++m_rowCount;
}

// Brings the pane back to the state before Build, and can run more than once. The links are cut
// from their parameters before anything is freed, so that no change travels through a
// half-released table.
void CMIDICCSettingsPane::TearDown()
{
    for (const auto& link : m_learnLinks)
    {
        link->ConnectFrom(nullptr);
        link->ConnectTo(nullptr);
    }
    for (const auto& link : m_multipleLinks)
        link->Disconnect();
    m_learnLinks.clear();
    m_multipleLinks.clear();
    m_controls.clear();
    m_content.RemoveAllLightWidgets();
    // The parameters go after the links and controls that were bound to them. The raw pointers
    // reset below pointed into the lists cleared here.
    m_built.clear();
    m_lastChannel = nullptr;
    m_lastNumber = nullptr;
    m_exclusion = nullptr;
    m_useGlobalLink = nullptr;
    std::fill(std::begin(m_allLinks), std::end(m_allLinks), nullptr);
    m_allResponse = nullptr;
    m_rowLearns.clear();
    m_columnCount = 0;
    // AddParameterRow only counts upwards, so the next window needs to start from zero.
    m_rowCount = 0;
}

} // namespace Orvex::Audio::Plugin
