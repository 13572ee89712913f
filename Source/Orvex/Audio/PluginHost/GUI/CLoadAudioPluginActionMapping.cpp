/*
 * Ties parameters of the hosted plug-in to the action's own controls through a mapping table in
 * which entry i belongs to control i. MapParameter edits a copy of the table, its callers store
 * the copy in m_paramMappingProperty, and ConnectMappedParameters turns the stored table into
 * CMappedParameter listeners that carry hosted gestures over to the controls. In learn mode,
 * CParamLearner listeners feed touched parameters into the same edit path. Connecting and learning
 * both wait while m_ownerLockDepth is above zero, leaving a deferred flag, and a mapping change
 * made while the alive parameter is 0 waits for OnAliveChanged.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/Audio/PluginHost/GUI/CParameterListener.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/MessageBoxes.h"

#include <algorithm>
#include <cstring>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

// Hosted parameters and controls can have different value ranges, so values travel between them as
// positions: PositionOf on one side, ValueAt on the other.
double PositionOf(const DataModel::IConstCaptureParam& param)
{
    return param.GetInfo().GetPositionMapper().ValueToPosition(param.GetValue());
}

double ValueAt(const DataModel::IConstCaptureParam& param, double position)
{
    return param.GetInfo().GetPositionMapper().PositionToValue(position);
}

} // namespace

// --- Parameter mapping and learning ----------------------------------------------


// Makes a control follow its hosted parameter during the hosted side's
// gestures, over the part of the control's range the target spans.
class CLoadAudioPluginAction::CMappedParameter : public CParameterListener
{
public:
    // min and max are positions on the hosted parameter, not values; OnValueChanged stretches that
    // span over the control's full travel.
    CMappedParameter(System::IThreadInvoker* invoker, DataModel::ICaptureParam* hosted, DataModel::ICaptureParam* control,
                     double min, double max)
        : CParameterListener(invoker, hosted), m_hosted(hosted), m_control(control), m_min(min), m_max(max)
    {
        // The hosted parameter may already be in mid-gesture, with its OnBeginCapture missed by
        // this object. Without opening the control's capture here, OnValueChanged would ignore the
        // rest of that gesture.
        if (m_hosted->IsCaptured())
        {
            m_gesture = true;
            m_control->BeginCapture();
        }
    }

    void Disconnect() override
    {
        // The order matters: the base stops listening first, then a capture still open on the
        // control is closed, and only then is m_control cleared. Clearing it earlier would make
        // OnEndCapture skip EndCapture and leave the control captured.
        CParameterListener::Disconnect();
        m_hosted = nullptr;
        if (m_control != nullptr && m_control->IsCaptured())
            OnEndCapture();
        m_control = nullptr;
    }

protected:
    void OnBeginCapture() override
    {
        if (m_control == nullptr)
            return;
        m_gesture = true;
        m_control->BeginCapture();
    }

    void OnValueChanged() override
    {
        // Changes outside a gesture are dropped, because the control has no capture opened by this
        // object then. The null tests cover a callback that arrives after Disconnect.
        if (!m_gesture || m_hosted == nullptr || m_control == nullptr)
            return;
        const double position = PositionOf(*m_hosted);
        // With min 0.25 and max 0.75, a hosted position of 0.5 gives x = 0.5, while 0.9 gives 1.3,
        // which is clamped to 1. A reversed span also works: min 0.75 and max 0.25 turn 0.5 into
        // -0.25 / -0.5 = 0.5. An empty span would divide by zero, so it uses min itself.
        double x = m_max == m_min ? m_min : (position - m_min) / (m_max - m_min);
        x = std::max(0.0, std::min(x, 1.0));
        m_control->SetValue(ValueAt(*m_control, x));
    }

    void OnEndCapture() override
    {
        if (m_control != nullptr)
            m_control->EndCapture();
        m_gesture = false;
    }

private:
    DataModel::ICaptureParam* m_hosted;
    DataModel::ICaptureParam* m_control;
    double m_min;
    double m_max;
    bool m_gesture = false;
};

// In learn mode, one per hosted parameter: while armed, its first touch
// assigns it.
class CLoadAudioPluginAction::CParamLearner : public CParameterListener
{
public:
    CParamLearner(CLoadAudioPluginAction& action, DataModel::ICaptureParam* hosted, std::int32_t index, bool armed)
        : CParameterListener(action.m_threadInvoker, hosted), m_action(&action), m_index(index), m_armed(armed)
    {
    }

    void Disconnect() override
    {
        CParameterListener::Disconnect();
        // A touch that still arrives after this finds no action and is ignored.
        m_action = nullptr;
    }

    std::int32_t GetIndex() const { return m_index; }
    bool IsArmed() const { return m_armed; }
    void SetArmed(bool armed) { m_armed = armed; }

protected:
    void OnBeginCapture() override { OnTouched(); }
    void OnValueChanged() override { OnTouched(); }
    void OnEndCapture() override { OnTouched(); }

private:
    void OnTouched()
    {
        // Begin, change and end callbacks all lead here, so a parameter that changes without a
        // gesture can be learned too.
        if (m_armed && m_action != nullptr)
            m_action->OnLearnerTouched(*this);
    }

    CLoadAudioPluginAction* m_action;
    std::int32_t m_index;
    bool m_armed;
};

void CLoadAudioPluginAction::SetMessage(const char* text)
{
    // The message string is optional; without it the text is dropped, which is why OnMapAllParams
    // tests for it and falls back to a dialog.
    if (m_messageString == nullptr)
        return;
    m_messageString->BeginCapture();
    m_messageString->SetValue(text);
    m_messageString->EndCapture();
}

void CLoadAudioPluginAction::ResetNameString(std::size_t control)
{
    if (control >= m_mappingParameterNameStrings.size() || m_mappingParameterNameStrings[control] == nullptr)
        return;
    DataModel::ICaptureString& name = *m_mappingParameterNameStrings[control];
    name.BeginCapture();
    // Going back to the default also reopens the name for automatic naming, since
    // ConnectMappedParameters writes a hosted name only over a string that still holds its
    // default.
    name.SetValue(name.GetInfo().GetDefault());
    name.EndCapture();
}

// Works as a toggle: a parameter found in the table is removed, otherwise it goes into the first
// empty entry. An index of -1 removes this plug-in from the whole table. Returns false only when
// no entry is free and the table already has as many entries as there are controls. Only the table
// passed in is changed, so the caller must store it.
bool CLoadAudioPluginAction::MapParameter(CParamsMappingTable& table, std::int32_t paramIndex)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    CParamsMappingTable::Entries& entries = table.GetEntries();
    if (paramIndex == -1)
    {
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            // This has to be read before RemovePlugin, which takes away the record that shows
            // whose name the control carries. A control shared with another plug-in keeps its
            // name.
            const auto& records = entries[i].records;
            if (records.size() == 1 && records[0].pluginPropIndex == plugin)
                ResetNameString(i);
            // The entry itself stays, even if empty, because erasing it would shift later entries
            // onto other controls.
            entries[i].RemovePlugin(plugin);
        }
        return true;
    }
    bool removed = false;
    std::size_t freeEntry = entries.size();
    for (std::size_t i = 0; i < entries.size(); ++i)
    {
        // The loop runs on after a hit, so a parameter held by several entries is taken out of
        // each of them.
        if (entries[i].Remove(plugin, paramIndex))
        {
            removed = true;
            if (entries[i].IsEmpty())
                ResetNameString(i);
        }
        // Remembers only the first empty entry; freeEntry equal to the table size means none has
        // been found.
        if (freeEntry == entries.size() && entries[i].IsEmpty())
            freeEntry = i;
    }
    if (removed)
        return true;
    if (freeEntry == entries.size())
    {
        // With 8 controls and 8 occupied entries the mapping fails here; with 5 occupied entries a
        // sixth is appended, and freeEntry, still 5, is its index.
        if (entries.size() >= m_mappingParameters.size())
            return false;
        entries.emplace_back();
    }
    entries[freeEntry].Add(plugin, paramIndex);
    DataModel::ICaptureParam* control =
        freeEntry < m_mappingParameters.size() ? m_mappingParameters[freeEntry] : nullptr;
    Plugin::IAudioPlugin* loaded = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = loaded != nullptr ? loaded->GetProcessor() : nullptr;
    // The mapping is recorded even if the plug-in isn't loaded or has fewer parameters; just the
    // value transfer and the message below are skipped.
    DataModel::ICaptureParam* hosted =
        processor != nullptr && paramIndex < processor->GetParameters().GetCount()
            ? processor->GetParameters().GetAt(paramIndex)
            : nullptr;
    if (control != nullptr && hosted != nullptr)
    {
        // Moves the control to the hosted parameter's current position, so that the two agree from
        // the start.
        SetInCapture(*control, ValueAt(*control, PositionOf(*hosted)));
        const char* hostedName = hosted->GetInfo().GetName();
        const char* controlName = control->GetInfo().GetName();
        SetMessage((std::string(hostedName != nullptr ? hostedName : "") + " mapped to " +
                    (controlName != nullptr ? controlName : ""))
                       .c_str());
    }
    return true;
}

bool CLoadAudioPluginAction::MapParameterAndStore(std::int32_t paramIndex)
{
    if (m_paramMappingProperty == nullptr)
        return false;
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    // The edit is made on a copy, so a failed mapping leaves the stored table as it was. The
    // capture is closed on both outcomes.
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    const bool mapped = MapParameter(table, paramIndex);
    if (mapped)
        m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
    return mapped;
}

void CLoadAudioPluginAction::OnParamMappingChanged()
{
    // While the alive parameter is 0 the old listeners are dropped at once, as they reflect the
    // previous table, and OnAliveChanged builds the new ones later.
    if (m_aliveParam != nullptr && m_aliveParam->GetValue() == 0.0)
    {
        DisconnectMappedParameters();
        m_mappingUpdatePending = true;
    }
    else
        ConnectMappedParameters();
}

void CLoadAudioPluginAction::ConnectMappedParameters()
{
    if (m_ownerLockDepth > 0)
    {
        // Returning before the disconnect keeps the present listeners working until the deferred
        // change is carried out.
        m_mappingChangeDeferred = true;
        return;
    }
    // Starting from nothing keeps repeated calls from stacking listeners. The early returns below
    // therefore leave no mapping connected.
    DisconnectMappedParameters();
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor == nullptr || m_paramMappingProperty == nullptr || m_pluginPropertyConst == nullptr ||
        m_inputPropertyIndex == -1)
        return;
    const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty);
    if (table == nullptr)
        return;
    const bool enabled = IsAlive();
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    const CParamsMappingTable::Entries& entries = table->GetEntries();
    // Entries beyond the last control have nothing to drive and are left out.
    const std::size_t count = std::min(m_mappingParameters.size(), entries.size());
    for (std::size_t i = 0; i < count; ++i)
    {
        DataModel::ICaptureParam* control = m_mappingParameters[i];
        for (const CParamsMappingTable::PluginParamIndex& target : entries[i].records)
        {
            // The table is shared between plug-ins, so records for other property indexes are
            // passed over, as are parameter indexes the loaded plug-in doesn't have.
            if (target.pluginPropIndex != m_inputPropertyIndex || target.paramIndex < 0 ||
                target.paramIndex >= params.GetCount() || control == nullptr)
                continue;
            DataModel::ICaptureParam* hosted = params.GetAt(target.paramIndex);
            if (hosted == nullptr)
                continue;
            auto* mapped = new CMappedParameter(m_threadInvoker, hosted, control, target.min, target.max);
            mapped->SetEnabled(enabled);
            m_mappedParameters.push_back(mapped);
            for (CParamLearner* learner : m_paramLearners)
                if (learner->GetIndex() == target.paramIndex)
                    learner->SetArmed(false);
            DataModel::ICaptureString* name =
                i < m_mappingParameterNameStrings.size() ? m_mappingParameterNameStrings[i] : nullptr;
            // A control with several targets has no single hosted name to show, and a name that
            // differs from the default is kept.
            if (entries[i].records.size() == 1 && name != nullptr)
            {
                const char* text = name->GetValue();
                const char* fallback = name->GetInfo().GetDefault();
                if (std::strcmp(text != nullptr ? text : "", fallback != nullptr ? fallback : "") == 0)
                {
                    const char* hostedName = hosted->GetInfo().GetName();
                    name->BeginCapture();
                    name->SetValue(hostedName != nullptr ? hostedName : "");
                    name->EndCapture();
                }
            }
            if (i < m_mappingEnabledParams.size() && m_mappingEnabledParams[i] != nullptr)
                SetInCapture(*m_mappingEnabledParams[i], 1.0);
        }
    }
}

void CLoadAudioPluginAction::DisconnectMappedParameters()
{
    // Arms the whole set; ConnectMappedParameters then disarms the learners whose parameters it
    // connects.
    for (CParamLearner* learner : m_paramLearners)
        learner->SetArmed(true);
    for (CMappedParameter* mapped : m_mappedParameters)
        DropListener(mapped);
    m_mappedParameters.clear();
    const CParamsMappingTable* table =
        m_paramMappingProperty != nullptr ? MappingTableOf(*m_paramMappingProperty) : nullptr;
    for (std::size_t i = 0; i < m_mappingEnabledParams.size(); ++i)
    {
        if (m_mappingEnabledParams[i] == nullptr)
            continue;
        // Records of any plug-in count here, so a control used by another one keeps its enabled
        // state.
        const bool taken = table != nullptr && i < table->GetEntries().size() && !table->GetEntries()[i].IsEmpty();
        if (!taken)
            SetInCapture(*m_mappingEnabledParams[i], 0.0);
    }
}

void CLoadAudioPluginAction::OnMapAllParams()
{
    if (m_paramMappingProperty == nullptr)
        return;
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    m_paramMappingProperty->BeginCapture();
    // Clearing first is essential: MapParameter would otherwise remove the parameters that were
    // already mapped instead of keeping them.
    MapParameter(table, -1);
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    if (processor != nullptr && m_pluginPropertyConst != nullptr && m_inputPropertyIndex != -1)
    {
        const std::int32_t count = processor->GetParameters().GetCount();
        bool fitted = true;
        // Stops at the first parameter without a free control. With 10 parameters and 8 controls
        // free, 0 to 7 are mapped, 8 fails and 9 isn't tried; the partial table is still stored
        // below.
        for (std::int32_t p = 0; p < count && fitted; ++p)
            fitted = MapParameter(table, p);
        if (!fitted)
        {
            if (m_messageString != nullptr)
                SetMessage("Not enough controls for all parameters.");
            else if (m_widget != nullptr)
                GUI::ShowWarningMessage(m_widget->GetNativeHandle(),
                                        "All parameters could not be mapped: not enough controls available.",
                                        "Not Enough Controls for All Parameters");
        }
    }
    m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
}

void CLoadAudioPluginAction::OnAssignParameter(std::int32_t paramIndex)
{
    // For -1 MapParameter returns true, so a reset shows this message only if there is no mapping
    // property.
    if (!MapParameterAndStore(paramIndex) && m_widget != nullptr)
        GUI::ShowErrorMessage(m_widget->GetNativeHandle(), "Could not map parameter: all controls are already assigned.",
                              "Parameter Mapping Failed");
}

void CLoadAudioPluginAction::OnToggleLearnMode()
{
    m_learnMode = !m_learnMode;
    ApplyLearnMode();
}

void CLoadAudioPluginAction::ApplyLearnMode()
{
    if (m_learnMode)
        StartLearning();
    else
        StopLearning();
}

void CLoadAudioPluginAction::StartLearning()
{
    if (m_ownerLockDepth > 0)
    {
        // The learners are left alone during an owner lock; only the request is noted.
        m_learnModeChangeDeferred = true;
        return;
    }
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    // Existing learners mean learning is already on, and a second set would handle each touch
    // twice.
    if (!m_paramLearners.empty() || processor == nullptr || m_pluginPropertyConst == nullptr ||
        m_inputPropertyIndex == -1)
        return;
    Containers::IVector<DataModel::ICaptureParam>& params = processor->GetParameters();
    const std::int32_t count = params.GetCount();
    // A negative count is raised to 0 before the cast, which would otherwise turn it into a huge
    // size.
    std::vector<bool> mapped(static_cast<std::size_t>(std::max(count, 0)), false);
    if (m_paramMappingProperty != nullptr)
        if (const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty))
            for (const CParamsMappingTable::PluginParamIndexes& entry : table->GetEntries())
                for (const CParamsMappingTable::PluginParamIndex& target : entry.records)
                    if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0 &&
                        target.paramIndex < count)
                    {
                        mapped[static_cast<std::size_t>(target.paramIndex)] = true;
                        break;
                    }
    for (std::int32_t p = 0; p < count; ++p)
        m_paramLearners.push_back(new CParamLearner(*this, params.GetAt(p), p, !mapped[static_cast<std::size_t>(p)]));
}

void CLoadAudioPluginAction::StopLearning()
{
    for (CParamLearner* learner : m_paramLearners)
        DropListener(learner);
    m_paramLearners.clear();
}

void CLoadAudioPluginAction::OnLearnerTouched(CParamLearner& learner)
{
    // Storing the table can lead back into ConnectMappedParameters while this learner's callback
    // is still running; under the lock such a rebuild is only noted.
    LockOwner();
    const bool ok = MapParameterAndStore(learner.GetIndex());
    // Disarmed after success, because further changes in the same gesture would toggle the mapping
    // off again. After a failure it stays armed, so the next touch tries once more.
    learner.SetArmed(!ok);
    if (!ok)
        SetMessage("Mapping failed: no control available.");
    UnlockOwner();
}

void CLoadAudioPluginAction::OnAliveChanged()
{
    const bool alive = IsAlive();
    for (CMappedParameter* mapped : m_mappedParameters)
        mapped->SetEnabled(alive);
    // Catches up on a table change that came while not alive. The flag is cleared first, and
    // ConnectMappedParameters reads the alive state itself for the new listeners.
    if (m_mappingUpdatePending && alive)
    {
        m_mappingUpdatePending = false;
        ConnectMappedParameters();
    }
    if (m_editorWindow != nullptr && alive)
    {
        ApplyEditorPosition();
        // The editor is shown unless the show parameter exists, is being followed and is 0.
        const bool show = m_pluginShowEditorParam == nullptr || !m_followShowEditorParam ||
                          m_pluginShowEditorParam->GetValue() != 0.0;
        m_editorWindow->Show(show);
    }
}

} // namespace Orvex::Audio::PluginHost
