/*
 * Edits how MIDI and audio reach the hosted plugin. The MIDI handlers each describe their edit as
 * a lambda, and ChangeRouting applies it to a copy of the routing table and stores the copy only
 * if the lambda reports a change. For audio, a dialog edits a copy of the channel map, and
 * ApplyAudioIOMap then builds a second plugin value from the current one's state, gives it the new
 * map and puts it into the property.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

namespace O = DataModel::Objects;

} // namespace

// --- MIDI routing and audio I/O ------------------------------------------------------

template <typename TChange>
void CLoadAudioPluginAction::ChangeRouting(TChange change)
{
    // An index of -1 means there is no plugin to address, so no connection could be formed.
    if (m_midiRoutingProperty == nullptr || m_inputPropertyIndex == -1)
        return;
    const auto* current = static_cast<const MIDI::CMIDIRoutingTable*>(
        m_midiRoutingProperty->GetValue().GetObject(MIDI::CMIDIRoutingTable::GetStaticTypeGUID()));
    // Without a stored table the change starts from an empty one.
    MIDI::CMIDIRoutingTable table = current != nullptr ? *current : MIDI::CMIDIRoutingTable();
    // A change that returns false ends here, so no capture is opened and the property is not set.
    if (!change(table))
        return;
    m_midiRoutingProperty->BeginCapture();
    m_midiRoutingProperty->SetValue(table);
    m_midiRoutingProperty->EndCapture();
}

// A port of -1 connects each input port, with channel 0 in place of the channel in the spec. With
// 2 ports and plugin index 4 this adds {0, 0, 1, 4, 0} and {0, 1, 1, 4, 0}: 0 precedes a port
// number, 1 precedes the plugin index.
void CLoadAudioPluginAction::OnConnectMIDIInput(const MIDIInSpec& spec)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    const std::int32_t ports = static_cast<std::int32_t>(m_attributes.midiInputPorts.size());
    ChangeRouting([&spec, plugin, ports](MIDI::CMIDIRoutingTable& table) {
        if (spec.port != -1)
            return table.AddConnection({0, spec.port, 1, plugin, spec.channel});
        bool changed = false;
        // AddConnection must stay left of the ||. The other way round, short-circuiting would skip
        // the remaining ports after the first success.
        for (std::int32_t port = 0; port < ports; ++port)
            changed = table.AddConnection({0, port, 1, plugin, 0}) || changed;
        return changed;
    });
}

void CLoadAudioPluginAction::OnDisconnectMIDIInput(const MIDIInSpec& spec)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    ChangeRouting([&spec, plugin](MIDI::CMIDIRoutingTable& table) {
        // A port of -1 is not expanded into a loop as it is when connecting, but handed to
        // RemoveConnections as it is.
        return table.RemoveConnections({0, spec.port, 1, plugin, spec.channel});
    });
}

// Mirrors the input side with the plugin's pair first: plugin index 4 and port 1 give {1, 4, 0, 1,
// 0}. A port of -1 connects each output port.
void CLoadAudioPluginAction::OnConnectMIDIOutput(std::int32_t port)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    const std::int32_t ports = static_cast<std::int32_t>(m_attributes.midiOutputPorts.size());
    ChangeRouting([port, plugin, ports](MIDI::CMIDIRoutingTable& table) {
        if (port != -1)
            return table.AddConnection({1, plugin, 0, port, 0});
        bool changed = false;
        for (std::int32_t each = 0; each < ports; ++each)
            changed = table.AddConnection({1, plugin, 0, each, 0}) || changed;
        return changed;
    });
}

void CLoadAudioPluginAction::OnDisconnectMIDIOutput(std::int32_t port)
{
    const std::int32_t plugin = m_inputPropertyIndex;
    ChangeRouting([port, plugin](MIDI::CMIDIRoutingTable& table) {
        // The pairs must be in the same order as in OnConnectMIDIOutput to describe the same
        // connection.
        return table.RemoveConnections({1, plugin, 0, port, 0});
    });
}

void CLoadAudioPluginAction::OnAudioIO()
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (value == nullptr || plugin == nullptr || plugin->GetProcessor() == nullptr ||
        m_connectedInputsCountParam == nullptr || m_connectedOutputsCountParam == nullptr)
        return;
    // The window works on this local copy, so a cancelled dialog leaves the plugin's map as it
    // was.
    DSP::CProcessorIOMap map = value->GetIOMap();
    // Both sides get the larger of the two counts: 2 inputs and 6 outputs open the window with 6
    // and 6. The parameters are rounded, so 1.9999 counts as 2.
    const std::int32_t channels = std::max(static_cast<std::int32_t>(std::lround(m_connectedInputsCountParam->GetValue())),
                                           static_cast<std::int32_t>(std::lround(m_connectedOutputsCountParam->GetValue())));
    CAudioPluginIOWindow window(map, *plugin->GetProcessor(), channels, channels);
    const char* custom = m_pluginCustomNameString != nullptr ? m_pluginCustomNameString->GetValue() : nullptr;
    const Core::CCharString name = value->GetPluginName();
    // A non-empty custom name wins over the plugin's own name.
    std::string title = custom != nullptr && *custom != '\0' ? custom : (name.IsEmpty() ? "" : name.GetString());
    window.SetTitle((title + " Audio I/O").c_str());
    if (window.DoModal(m_widget != nullptr ? m_widget->GetRootHandle() : Platform::Windowing::WindowHandle()))
        ApplyAudioIOMap(map);
}

// Leaves the current value unmodified and replaces it with a new object of the same class. An
// unchanged map returns early, which spares the plugin a needless reload.
void CLoadAudioPluginAction::ApplyAudioIOMap(const DSP::CProcessorIOMap& edited)
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    if (value == nullptr || m_pluginProperty == nullptr || edited == value->GetIOMap())
        return;
    Serialization::CMemDataObject state;
    if (!value->SerializeTo(state))
        return;
    std::unique_ptr<O::IDynamicPropertyValue> reloaded(static_cast<O::IDynamicPropertyValue*>(
        Runtime::CreateObject(value->GetClassGUID(), O::IDynamicPropertyValue::GetStaticTypeGUID())));
    if (reloaded == nullptr)
        return;
    const DSP::AudioInitParams setup = GetProcessingSetup();
    // As in OnPaste, the host interfaces are connected before the state is read.
    Plugin::ConnectHostInterfaces(*reloaded, &m_pluginProperty->GetInfo(), m_globalObject, &setup);
    reloaded->DeSerializeFrom(state);
    auto* hosted =
        static_cast<IAudioPluginPropertyValue*>(reloaded->GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
    if (hosted != nullptr)
    {
        // Set after the state is read, so that reading it cannot overwrite the edited map.
        hosted->SetIOMap(edited);
        m_pluginPropertyLoadHandler->Watch(reloaded.get());
        SetPluginPropertyInCapture(*reloaded);
    }
    // Also reached when no hosted value was found, so the interfaces are disconnected before the
    // unique_ptr deletes the object.
    Plugin::DisconnectHostInterfaces(*reloaded, true);
}

} // namespace Orvex::Audio::PluginHost
