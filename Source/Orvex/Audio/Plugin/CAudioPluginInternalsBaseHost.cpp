/*
 * Ties the plug-in instance to the host's parameter lists and to its own model and GUI, and can
 * run again to swap those lists. FillGUIConnections moves the value-changed connections from the
 * old lists to the new ones, refills the m_connections record, and passes the record's address to
 * the model and, if there is one, the GUI. The record takes the list pointers from m_hostInputs
 * and m_hostOutputs, so both are stored before it is filled. Last, the input objects get callbacks
 * that report their changes through stateChanged.
 */
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/Plugin/CAudioPluginInternalsBaseHelpers.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"

namespace Orvex::Audio::Plugin
{

void CAudioPluginInternalsBase::FillGUIConnections(HostParams* inputs, HostParams* outputs,
                                                   Core::ICommand* stateChanged, Core::ICommand* guiNotify)
{
    // Must run before m_hostInputs changes, because WatchHostInputs works on that member: after
    // the swap it could not reach the old list, whose events would stay connected to the command.
    // The outputs follow the same order below.
    WatchHostInputs(false);
    {
        // The list and its scan flag change under one lock, so a thread that holds it cannot see
        // the new list paired with the flag of the old one.
        const InternalsBase::Lock parameters(m_parametersLock);
        m_hostInputs = inputs;
        m_inputParamsScanned = false;
    }
    WatchHostInputs(true);
    WatchHostOutputs(false);
    m_hostOutputs = outputs;
    m_hostOutputsCopied = false;
    WatchHostOutputs(true);
    m_hostStateChanged = stateChanged;
    m_midiMapping->SetHostInputParams(inputs);
    FillConnectionsRecord();
    const CPluginModelConnections modelConnections{&m_staticSettings.GetDataPath(), &m_customPropInitFactory,
                                                   &m_connections};
    m_model->SetConnections(&modelConnections);
    if (m_gui != nullptr)
        m_gui->SetConnections(&m_connections);
    m_itemDirtyCommands.clear();
    // CItemDirtyCallback keeps the host's command by reference, so with a null command no
    // callbacks are made and input objects report nothing.
    if (stateChanged != nullptr)
    {
        ForEachInputObject([this, stateChanged](auto& object) {
            // Each callback is allocated on its own, so its address stays the same when the vector
            // grows while earlier callbacks are already connected.
            m_itemDirtyCommands.push_back(std::make_unique<CItemDirtyCallback>(*stateChanged, object.GetInfo()));
            object.GetValueChangedEvent().Connect(*m_itemDirtyCommands.back());
        });
    }
    m_guiNotify = guiNotify;
    // The idle timer has work only for a connected instance.
    WakeTimer(m_idleTimer);
}

namespace
{

// Connects (or disconnects) command to the value-changed events of params.
void WatchParams(CAudioPluginInternalsBase::HostParams* params, Core::ICommand& command, bool watch)
{
    // Null means there is no list on that side, as when FillGUIConnections is given none.
    if (params == nullptr)
        return;
    for (std::int32_t i = 0; i < params->GetCount(); ++i)
    {
        Core::IEventProvider& changed = params->GetAt(i)->GetValueChangedEvent();
        if (watch)
            changed.Connect(command);
        else
            changed.DisconnectAll(&command);
    }
}

} // namespace

void CAudioPluginInternalsBase::WatchHostInputs(bool watch)
{
    WatchParams(m_hostInputs, m_inputParamWrittenCommand, watch);
}

void CAudioPluginInternalsBase::WatchHostOutputs(bool watch)
{
    WatchParams(m_hostOutputs, m_outputParamWrittenCommand, watch);
}

void CAudioPluginInternalsBase::FillConnectionsRecord()
{
    CGUIConnections& record = m_connections;
    record.productInfo = &GetFilterProductInfo();
    // The filter is used without a null check, so it must exist before the connections are filled.
    record.processInfo = m_filter->GetProcessInfo();
    // Null when the option is off; customPropertyFactory and cpuMeter below are likewise set only
    // when the instance supports them.
    record.selectedIOConfiguration = m_options.ioSelection ? static_cast<IIOConfigurationSelection*>(this) : nullptr;
    record.inputsCount = &m_inputsCount;
    record.outputsCount = &m_outputsCount;
    record.inputBussesCount = &m_inputBussesCount;
    record.outputBussesCount = &m_outputBussesCount;
    record.inputParams = m_hostInputs;
    record.inputStrings = &m_inputStrings;
    record.inputCurves = &m_inputCurves;
    record.inputSurfaces = &m_inputSurfaces;
    record.inputCustomProperties = &m_inputCustomProperties;
    record.outputParams = m_hostOutputs;
    record.outputStrings = &m_outputStrings;
    record.outputCurves = &m_outputCurves;
    record.outputSurfaces = &m_outputSurfaces;
    record.outputCustomProperties = &m_outputCustomProperties;
    record.privateOutputs = &m_privateOutputs;
    record.pluginModel = m_model.get();
    record.pluginState = this;
    record.undoHistory = &m_undoHistory;
    record.midiController = &m_midiController;
    record.midiControllerInfo = &m_midiControllerInfo;
    record.defaultSettings = &m_staticSettings.GetDefaultSettings();
    record.midiInputDefault = &m_midiInputDefault;
    record.midiOutputDefault = &m_midiOutputDefault;
    record.programChangeChannel = &m_midiMapping->GetProgramChangeChannelValue();
    record.presetsManager = m_presets.get();
    record.dataPaths = &m_staticSettings.GetDataPath();
    record.sampleRate = &m_sampleRate;
    record.maxBlockSize = &m_maxBlockSize;
    record.customPropertyInitFactory = &m_customPropInitFactory;
    record.options = m_options;
    record.guiTickCommand = &m_guiTickCommand;
    record.customPropertyFactory = m_filterHasInternalState ? static_cast<ICustomPropertyFactory*>(this) : nullptr;
    record.hostValue = m_hostValue;
    record.connectNotify = this;
    record.cpuMeter = m_options.dspLoadMeter ? this : nullptr;
}

} // namespace Orvex::Audio::Plugin
