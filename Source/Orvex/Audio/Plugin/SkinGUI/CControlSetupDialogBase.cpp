/*
 * Runs the window shared by the control setup dialogs and ties its controls to the parameters of a
 * private model. Parameters are registered once, before the window is created, and looked up by id
 * while the derived class fills the table. Each control built joins the opener's capture, so an
 * edit is bracketed by a begin and an end. Destroying the window undoes these connections and
 * drops the controls, while the parameters stay ready for another creation.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CControlSetupDialogBase.h"

#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISettingsTableBuilder.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/Layout/CTableLayoutCell.h"

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using EventBoolParam = TMIDISettingParam<IMIDIEventSetting, bool>;
using EventIntParam = TMIDISettingParam<IMIDIEventSetting, int>;
using LearnParam = TMIDISettingParam<CMIDIEventLearner, bool>;

} // namespace

// The commands keep plain pointers to the capture and to m_editStarted, so both must remain valid
// for as long as a parameter is connected to them.
CControlSetupDialogBase::CControlSetupDialogBase(Core::ICapture& capture)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_model(nullptr, nullptr),
      m_content(CMIDISettingsTableBuilder::MakeContentRoot(), true),
      m_beginCommand(&capture, &Core::ICapture::BeginCapture), m_endCommand(&capture, &Core::ICapture::EndCapture),
      m_editStartedCommand(&m_editStarted, &Core::CEventProvider::Notify)
{
}

CControlSetupDialogBase::~CControlSetupDialogBase()
{
    // The order matters: the window goes first, then CleanUp disconnects through the pointers in
    // m_hooked, and only then may the model drop the parameters they point to.
    DestroyNative();
    CleanUp();
    m_model.Clear();
}

void CControlSetupDialogBase::SetLearner(std::unique_ptr<CMIDIEventLearner> learner)
{
    m_learner = std::move(learner);
}

bool CControlSetupDialogBase::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu);
}

void CControlSetupDialogBase::AddParam(const char* id, DataModel::ICaptureParam* param)
{
    // The model owns the parameter. m_params keeps just a plain pointer for FindParam, which
    // returns the first match, so a second parameter under the same id would never be found.
    m_model.AddObject(id, param, nullptr, 1);
    m_params.emplace_back(id, param);
}

DataModel::ICaptureParam* CControlSetupDialogBase::FindParam(const char* id) const
{
    for (const auto& entry : m_params)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

void CControlSetupDialogBase::AddEventParams(IMIDIEventSetting& setting, int minimumChannel)
{
    // One event serves all three parameters, since the setting reports its changes through a
    // single provider.
    Core::IEventProvider* changed = &setting.GetChangedEvent();
    auto* enabled =
        new EventBoolParam(&setting, &IMIDIEventSetting::IsMIDIEnabled, &IMIDIEventSetting::SetMIDIEnabled, changed);
    enabled->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "midiEnabled");
    AddParam("midiEnabled", enabled);
    auto* channel =
        new EventIntParam(&setting, &IMIDIEventSetting::GetChannel, &IMIDIEventSetting::SetChannel, changed);
    // The minimum is passed a second time as the third number, which keeps that value inside the
    // range for any minimum up to 16.
    channel->GetEditableInfo() =
        CParamInfo(DataModel::Objects::kParamInteger, minimumChannel, 16.0, minimumChannel, "channel");
    AddParam("channel", channel);
    auto* number = new EventIntParam(&setting, &IMIDIEventSetting::GetNumber, &IMIDIEventSetting::SetNumber, changed);
    number->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamInteger, 0.0, 127.0, 65.0, "number");
    AddParam("number", number);
}

void CControlSetupDialogBase::AddLearnParam()
{
    // Dereferences the learner, so SetLearner must have been called with a real one before this.
    auto* learn = new LearnParam(m_learner.get(), &CMIDIEventLearner::IsEnabled, &CMIDIEventLearner::SetEnabled,
                                 &m_learner->GetEnabledChangedEvent());
    learn->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "learn");
    AddParam("learn", learn);
}

bool CControlSetupDialogBase::OnCreate(const GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    SetTitle(MakeTitle().GetString());
    // The table can only be laid out in a CWidgetBase. With any other content, or none, creation
    // reports failure and no controls are built.
    auto* root = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (root == nullptr)
        return false;

    // BuildTable is virtual, so it is called here and not in the constructor, where the derived
    // override would not be reached yet.
    m_columnCount = CMIDISettingsTableBuilder::LayOutTable(*root, m_content,
                                                           [this](Layout::CTableLayoutCell& table) { BuildTable(table); });
    return true;
}

void CControlSetupDialogBase::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    CleanUp();
}

// Runs when the window is destroyed and again from the destructor. The second run finds both lists
// empty, and switching the learner off twice asks for the same state.
void CControlSetupDialogBase::CleanUp()
{
    if (m_learner != nullptr)
        m_learner->SetEnabled(false);
    // The parameters outlive the window. If the commands stayed connected, the next opening would
    // connect them again and a single edit would begin two captures.
    for (DataModel::ICaptureParam* param : m_hooked)
    {
        param->GetBeginCaptureEvent().DisconnectAll(&m_beginCommand);
        param->GetBeginCaptureEvent().DisconnectAll(&m_editStartedCommand);
        param->GetEndCaptureEvent().DisconnectAll(&m_endCommand);
    }
    m_hooked.clear();
    m_content.RemoveAllLightWidgets();
    m_controls.clear();
}

void CControlSetupDialogBase::JoinCapture(DataModel::ICaptureParam& param)
{
    // Remembered so that CleanUp can disconnect it. A command connected here needs its matching
    // disconnect there.
    m_hooked.push_back(&param);
    param.GetBeginCaptureEvent().Connect(m_beginCommand);
    param.GetEndCaptureEvent().Connect(m_endCommand);
    param.GetBeginCaptureEvent().Connect(m_editStartedCommand);
}

CMIDISettingsTableBuilder CControlSetupDialogBase::Builder()
{
    // A new builder is made for each cell. What has to last is held in m_content and m_controls,
    // so nothing may be kept in the builder between calls.
    return CMIDISettingsTableBuilder(m_content, m_controls, false);
}

void CControlSetupDialogBase::AddHeader(Layout::CTableLayoutCell& table, const char* first, const char* second,
                                        bool secondBold)
{
    Builder().AddHeader(table, first, second, secondBold);
}

void CControlSetupDialogBase::AddEmpty(Layout::CTableLayoutCell& table)
{
    Builder().AddEmpty(table);
}

void CControlSetupDialogBase::AddEventHeaders(Layout::CTableLayoutCell& table, const char* channelHint)
{
    // Makes three cells, while AddEventControls makes up to four. The header cell above "Learn" is
    // left to the derived BuildTable.
    AddHeader(table, "Enable", "MIDI", true);
    AddHeader(table, "Channel", channelHint, false);
    AddHeader(table, "CC", "(0-127)", false);
}

void CControlSetupDialogBase::AddEventControls(Layout::CTableLayoutCell& table)
{
    AddCheckBox(table, "midiEnabled");
    AddNumberBox(table, "channel");
    AddNumberBox(table, "number");
    AddLearnButton(table);
}

void CControlSetupDialogBase::AddCheckBox(Layout::CTableLayoutCell& table, const char* id)
{
    // Without the parameter no cell is added, not even an empty one, so later controls move up a
    // column. The header row has to leave out the same column.
    if (DataModel::ICaptureParam* param = FindParam(id))
    {
        Builder().AddCheckBox(table, *param);
        JoinCapture(*param);
    }
}

void CControlSetupDialogBase::AddNumberBox(Layout::CTableLayoutCell& table, const char* id)
{
    if (DataModel::ICaptureParam* param = FindParam(id))
    {
        Builder().AddNumberBox(table, *param);
        JoinCapture(*param);
    }
}

void CControlSetupDialogBase::AddLearnButton(Layout::CTableLayoutCell& table)
{
    // The id must match the one used in AddLearnParam. Pressing the button counts as an edit too,
    // with its own begin and end capture.
    if (DataModel::ICaptureParam* param = FindParam("learn"))
    {
        Builder().AddLearnButton(table, *param);
        JoinCapture(*param);
    }
}

void CControlSetupDialogBase::AddCurveList(Layout::CTableLayoutCell& table, const char* id, bool reversed)
{
    // This class registers no curve parameter itself. The derived dialog must have passed one to
    // AddParam under this id before the window is created.
    if (DataModel::ICaptureParam* param = FindParam(id))
    {
        Builder().AddCurveList(table, *param, reversed, false);
        JoinCapture(*param);
    }
}

void CControlSetupDialogBase::AddRangeText(Layout::CTableLayoutCell& table, const char* id, int height)
{
    // Like the curve, the range parameter comes from the derived dialog, and an unknown id leaves
    // the cell out without an error.
    if (DataModel::ICaptureParam* param = FindParam(id))
    {
        Builder().AddRangeText(table, *param, height);
        JoinCapture(*param);
    }
}

} // namespace Orvex::Audio::Plugin
