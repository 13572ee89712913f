/*
 * Builds and runs the plug-in's popup menu. Execute has BuildMenu fill a local menu according to
 * what is loaded, writable and present, tracks it under the owner lock, and then disconnects the
 * preset folder menu, which lives on in PresetMenus(). Items are small commands around lambdas
 * that call the action's handlers. The check marks for parameters and MIDI routes are worked out
 * from the stored tables while the menu is built, so they show the state at opening time.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/MIDI/CMIDIRoutingTable.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/DataModel/Objects/CAction.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/System/CClipboard.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

namespace O = DataModel::Objects;

// The largest number of items listed directly; longer lists are split into sub-menus of this size.
constexpr int kGroupSize = 20;

// Lets a lambda serve as a menu command. Execute calls it without a test, so it must not be
// constructed from an empty function.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(std::function<void()> run) : m_run(std::move(run)) {}
    void Execute() override { m_run(); }

private:
    std::function<void()> m_run;
};

// An item whose action runs `run`; owned by the menu.
int AddCommandItem(GUI::IMenu& menu, const std::string& text, std::function<void()> run, bool enabled = true)
{
    auto* action = new DataModel::Objects::CAction(new CFunctionCommand(std::move(run)), true);
    action->GetActionInfo().SetName(text.c_str());
    action->SetEnabled(enabled);
    return menu.AddActionItem(action, true, nullptr);
}

// Adds to the menu, or, with a positive group size, to groups of that many
// items, each a sub-menu titled after its first item.
struct SGroupedAdder
{
    // The total must be known up front, since it decides the layout: 20 items stay flat (size 0),
    // while 45 become groups of 20, 20 and 5.
    SGroupedAdder(GUI::IMenu& target, std::size_t count) : menu(target), size(count > kGroupSize ? kGroupSize : 0) {}

    // The item's index in the menu or group that received it.
    int Add(const std::string& text, std::function<void()> run)
    {
        if (size == 0)
            return AddCommandItem(menu, text, std::move(run));
        // A full group is only let go of here; the menu already holds it, and the next block opens
        // its successor.
        if (group != nullptr && group->GetItemCount() >= size)
            group = nullptr;
        if (group == nullptr)
        {
            // Named after the item about to be added, which becomes the group's first.
            group = new GUI::CMenu((text + " ...").c_str());
            groupIndex = menu.AddSubMenu(group, true);
        }
        return AddCommandItem(*group, text, std::move(run));
    }
    // Checks the item, and the group holding it.
    void Check(int index)
    {
        // Must be called before the next Add: the index counts within the latest group, and a
        // later Add may have moved on to a new one.
        if (size == 0)
        {
            menu.CheckItem(index, true);
            return;
        }
        group->CheckItem(index, true);
        menu.CheckItem(groupIndex, true);
    }

    GUI::IMenu& menu;
    int size;
    GUI::IMenu* group = nullptr;
    int groupIndex = -1;
};

} // namespace

void CLoadAudioPluginAction::Execute()
{
    // BuildMenu dereferences m_pluginPropertyConst without a test of its own and relies on this
    // one.
    if (m_pluginPropertyConst == nullptr || m_sampleRateParam == nullptr)
        return;
    GUI::CPopupMenu menu;
    GUI::CMenu* presetFolders = BuildMenu(menu);
    if (m_widget != nullptr)
    {
        const Core::C2DPoint position = GUI::GetMousePosition();
        m_nameEditDialogPosition = position;
        // Commands chosen from the menu can change the mapping or learn mode. With the lock held,
        // ConnectMappedParameters and StartLearning only note the request instead of replacing
        // listeners during tracking.
        LockOwner();
        TrackMenu(menu, position);
        UnlockOwner();
    }
    // The folder menu outlasts this popup, so a connection left behind would add up with the one
    // made at the next opening. A non-null result also means that m_presetMenuBuilder is set,
    // because BuildMenu fetches the menu only in that case.
    if (presetFolders != nullptr)
    {
        presetFolders->GetItemChosenEvent().DisconnectAll(&m_presetFileSelectedCommand);
        m_presetMenuBuilder->Disconnect();
    }
}

void CLoadAudioPluginAction::TrackMenu(GUI::CPopupMenu& menu, const Core::C2DPoint& position)
{
    menu.TrackForWidget(m_widget, position);
}

// Appends the items in display order and returns the shared preset folder menu if it was attached,
// otherwise null. The caller has to disconnect that menu after tracking.
GUI::CMenu* CLoadAudioPluginAction::BuildMenu(GUI::IMenu& menu)
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    const bool hasValue = value != nullptr;
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    const bool loaded = plugin != nullptr;
    const bool writable = m_pluginProperty != nullptr;
    const bool indexKnown = m_inputPropertyIndex != -1;
    const O::IDynamicPropertyValue& current = m_pluginPropertyConst->GetValue();

    // Stays -1 if no Bypass item is added. The check mark is set much later through this index,
    // which holds because items are only ever appended.
    int bypassIndex = -1;
    if (hasValue && writable)
    {
        const char* editorText = !loaded ? "More Info" : IsEditorWanted() ? "Hide Editor" : "Show Editor";
        AddCommandItem(menu, editorText, [this] { OnToggleEditor(); });
        // Relocating is offered only when the property holds a value of this format but no plug-in
        // is loaded; the class GUID lookup tells the two formats apart.
        if (!loaded && current.GetObject(VSTHost::CVSTPluginPropertyValue::GetStaticClassGUID()) != nullptr)
            AddCommandItem(menu, "Relocate...", [this] { OnRelocateVST(); });
        if (!loaded && current.GetObject(VST3Host::CVST3PluginPropertyValue::GetStaticClassGUID()) != nullptr)
            AddCommandItem(menu, "Relocate...", [this] { OnRelocateVST3(); });
        // Shown even without a loaded plug-in, but disabled then.
        bypassIndex = AddCommandItem(menu, "Bypass", [this] { OnToggleBypass(); }, loaded);
    }
    if (loaded)
    {
        if (hasValue)
        {
            auto* presets = new GUI::CMenu("Presets");
            const bool fileItems = plugin->GetPresetLoader() != nullptr || plugin->GetPresetSaver() != nullptr;
            if (plugin->GetPresetLoader() != nullptr)
                AddCommandItem(*presets, "Load Preset...", [this] { OnLoadPreset(); });
            if (plugin->GetPresetSaver() != nullptr)
                AddCommandItem(*presets, "Save Preset As...", [this] { OnSavePresetAs(); });
            Containers::IVector<Plugin::IPreset>* list = plugin->GetPresets();
            // A missing preset list counts as empty, and the negative counts are ruled out below
            // before the cast to an unsigned size.
            const std::int32_t count = list != nullptr ? list->GetCount() : 0;
            if (fileItems && count > 0)
                presets->AddSeparator();
            SGroupedAdder adder(*presets, static_cast<std::size_t>(std::max(count, 0)));
            for (std::int32_t i = 0; i < count; ++i)
            {
                Plugin::IPreset* preset = list->GetAt(i);
                const char* name = preset != nullptr ? preset->GetName() : nullptr;
                // The raw preset pointer is kept in the command, so the plug-in's preset list has
                // to stay in place until the menu is gone. A null preset gives an item that does
                // nothing.
                adder.Add(name != nullptr ? name : "", [preset] {
                    if (preset != nullptr)
                        preset->Load();
                });
            }
            // The sub-menu is greyed out only if there are neither presets nor file commands in
            // it.
            menu.EnableItem(menu.AddSubMenu(presets, true), count > 0 || fileItems);
        }
        if (writable)
            AddCommandItem(menu, "Cut", [this] { OnCut(); });
        if (m_attributes.enableCopyPaste)
            AddCommandItem(menu, "Copy", [this] { OnCopy(); });
        if (m_saveObjectAction != nullptr)
            AddCommandItem(menu, "Save As...", [this] { m_saveObjectAction->Execute(); });
        if (m_pluginShowEditorParam != nullptr)
            AddCommandItem(menu, "Center Editor", [this] { OnCenterEditor(); });
        AddCommandItem(menu, "Capture As Impulse", [this] { m_captureAsImpulseAction.Execute(); });
    }
    GUI::CMenu* presetFolders = nullptr;
    if (writable)
    {
        if (hasValue)
            menu.AddSeparator();
        if (m_presetMenuBuilder != nullptr)
        {
            const auto found = PresetMenus().find(m_presetMenuKey);
            if (found != PresetMenus().end())
            {
                // This menu belongs to the entry in PresetMenus(), not to the popup, so it is
                // taken by address and reused.
                presetFolders = &found->second->menu;
                // Refreshing comes first because the item count read below decides whether the
                // sub-menu is enabled.
                m_presetMenuBuilder->Refresh();
                m_presetMenuBuilder->SetFilePathString(&m_selectedPresetFile);
                presetFolders->GetItemChosenEvent().Connect(m_presetFileSelectedCommand);
                // Passes false for ownership, unlike the menus created with new in this function,
                // as the popup must not delete the shared menu when it goes out of scope.
                menu.EnableItem(menu.AddSubMenu(presetFolders, false), presetFolders->GetItemCount() > 0);
            }
        }
        AddCommandItem(menu, "Load VST...", [this] { OnLoadVST(); });
        AddCommandItem(menu, "Load VST3...", [this] { OnLoadVST3(); });
        if (m_attributes.enableCopyPaste)
        {
            Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
            const bool canPaste = clipboard.CanPaste(kPluginEntry, "");
            AddCommandItem(menu, "Paste", [this] { OnPaste(); }, canPaste);
            // Needs both a plug-in that can be pasted and map data on the clipboard; a plug-in
            // copied without a map enables just the plain Paste.
            if (m_paramMappingProperty != nullptr)
                AddCommandItem(menu, "Paste with Map", [this] { OnPasteWithMap(); },
                               canPaste && clipboard.HasData(kMapEntry, kMapContext));
        }
        // Asks for a value rather than a loaded plug-in, so one that failed to load can still be
        // removed, although Cut isn't offered for it.
        if (hasValue)
            AddCommandItem(menu, "Remove Plug-in", [this] { OnRemovePlugin(); });
    }
    menu.AddSeparator();
    if (loaded)
    {
        Plugin::IAudioProcessor* processor = plugin->GetProcessor();
        // AddParamsMapMenu dereferences the mapping property and compares records with the
        // property index, so both must be known before the call.
        if (m_paramMappingProperty != nullptr && indexKnown && hasValue && processor != nullptr)
            AddParamsMapMenu(menu, *processor);
        if (m_midiRoutingProperty != nullptr && indexKnown)
            AddMIDIMenus(menu);
        if (writable)
            AddCommandItem(menu, "Audio I/O...", [this] { OnAudioIO(); });
        menu.AddSeparator();
        // The index test comes first because Bypass is missing when the property isn't writable.
        if (bypassIndex >= 0 && hasValue && processor != nullptr && processor->IsBypassed())
            menu.CheckItem(bypassIndex, true);
        if (m_pluginCustomNameString != nullptr && m_pluginNameString != nullptr)
            AddCommandItem(menu, "Rename...", [this] { OnRename(); });
    }
    menu.CheckItem(AddCommandItem(menu, "Track Undo", [this] { OnToggleTrackUndo(); }), m_trackUndo);
    return presetFolders;
}

void CLoadAudioPluginAction::AddParamsMapMenu(GUI::IMenu& menu, Plugin::IAudioProcessor& processor)
{
    Containers::IVector<DataModel::ICaptureParam>& params = processor.GetParameters();
    const std::int32_t count = std::max(params.GetCount(), 0);
    // Turns the table round: for each parameter, the entry that holds it, or -1. If entry 2
    // targets parameter 7, controlOf[7] becomes 2.
    std::vector<std::int32_t> controlOf(static_cast<std::size_t>(count), -1);
    bool anyAssigned = false;
    if (const CParamsMappingTable* table = MappingTableOf(*m_paramMappingProperty))
    {
        const CParamsMappingTable::Entries& entries = table->GetEntries();
        for (std::size_t c = 0; c < entries.size(); ++c)
            for (const CParamsMappingTable::PluginParamIndex& target : entries[c].records)
                if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0 &&
                    target.paramIndex < count && controlOf[static_cast<std::size_t>(target.paramIndex)] == -1)
                {
                    controlOf[static_cast<std::size_t>(target.paramIndex)] = static_cast<std::int32_t>(c);
                    anyAssigned = true;
                }
    }
    auto* map = new GUI::CMenu("Params Map");
    AddCommandItem(*map, "Map All Params", [this] { OnMapAllParams(); });
    map->CheckItem(AddCommandItem(*map, m_learnMode ? "Learn Mode (On)" : "Learn Mode (Off)",
                                  [this] { OnToggleLearnMode(); }),
                   m_learnMode);
    // An index of -1 makes MapParameter clear this plug-in's records instead of toggling one
    // parameter.
    AddCommandItem(*map, "Reset All Assignments", [this] { OnAssignParameter(-1); });
    map->AddSeparator();
    SGroupedAdder adder(*map, static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
    {
        const DataModel::ICaptureParam* param = params.GetAt(i);
        const char* name = param != nullptr ? param->GetInfo().GetName() : nullptr;
        std::string text = name != nullptr ? name : "";
        const std::int32_t c = controlOf[static_cast<std::size_t>(i)];
        if (c >= 0)
        {
            // The table can have more entries than there are controls. Such an assignment is shown
            // by its zero-based entry number, for example "Gain (Assign # 9)", in place of a
            // control name.
            const DataModel::ICaptureParam* control =
                static_cast<std::size_t>(c) < m_mappingParameters.size() ? m_mappingParameters[static_cast<std::size_t>(c)]
                                                                          : nullptr;
            const char* controlName = control != nullptr ? control->GetInfo().GetName() : nullptr;
            text += control != nullptr ? " (" + std::string(controlName != nullptr ? controlName : "") + ")"
                                       : " (Assign # " + std::to_string(c) + ")";
        }
        // The same command assigns and unassigns, since MapParameter toggles; choosing a checked
        // item removes its mapping. The index is captured by value because the command runs after
        // the loop variable is gone.
        const int index = adder.Add(text, [this, i] { OnAssignParameter(i); });
        // Done right after Add, while the adder still points at the group that received the item.
        if (c >= 0)
            adder.Check(index);
    }
    const int item = menu.AddSubMenu(map, true);
    menu.EnableItem(item, count > 0);
    menu.CheckItem(item, anyAssigned);
}

// Reads the routing table once into flags per port and channel, then builds the input and output
// menus from them. A side without ports gets no menu. The caller guarantees a routing property and
// a known plug-in index.
void CLoadAudioPluginAction::AddMIDIMenus(GUI::IMenu& menu)
{
    // Slot 0 stands for all channels and slots 1 to 16 for the single MIDI channels, so a route's
    // channel number can be used directly as the index.
    constexpr int kChannels = 17;
    const std::size_t inputs = m_attributes.midiInputPorts.size();
    const std::size_t outputs = m_attributes.midiOutputPorts.size();
    std::vector<bool> inConnected(inputs, false);
    std::vector<std::vector<bool>> channels(inputs, std::vector<bool>(kChannels, false));
    std::vector<bool> outConnected(outputs, false);
    bool anyIn = false;
    bool anyOut = false;
    if (const auto* table = static_cast<const MIDI::CMIDIRoutingTable*>(
            m_midiRoutingProperty->GetValue().GetObject(MIDI::CMIDIRoutingTable::GetStaticTypeGUID())))
        for (const MIDI::CMIDIRoutingTable::MIDIConnection& route : table->GetConnections())
        {
            // A route into this plug-in: its source index is the input port. Source index 2 with
            // channel 5 sets inConnected[2] and channels[2][5].
            if (route.destinationType == 1 && route.destinationIndex == m_inputPropertyIndex &&
                route.sourceIndex >= 0 && static_cast<std::size_t>(route.sourceIndex) < inputs)
            {
                const auto p = static_cast<std::size_t>(route.sourceIndex);
                inConnected[p] = true;
                // A route with a channel outside 0 to 16 still marks its port as connected but
                // checks no channel item.
                if (route.channel >= 0 && route.channel < kChannels)
                    channels[p][static_cast<std::size_t>(route.channel)] = true;
                anyIn = true;
            }
            // Tested separately from the case above, as the opposite direction: this plug-in is
            // the source and the destination index is the output port.
            if (route.sourceType == 1 && route.sourceIndex == m_inputPropertyIndex && route.destinationIndex >= 0 &&
                static_cast<std::size_t>(route.destinationIndex) < outputs)
            {
                outConnected[static_cast<std::size_t>(route.destinationIndex)] = true;
                anyOut = true;
            }
        }
    // Returns true for an empty list, so it is used only inside the blocks that require at least
    // one port.
    const auto all = [](const std::vector<bool>& flags) {
        return std::all_of(flags.begin(), flags.end(), [](bool flag) { return flag; });
    };
    if (inputs > 0)
    {
        auto* input = new GUI::CMenu("MIDI Input");
        // Port -1 addresses the inputs as a whole and channel 0 the channels as a whole.
        input->CheckItem(AddCommandItem(*input, "None", [this] { OnDisconnectMIDIInput({-1, 0}); }), !anyIn);
        // Checked once each port has at least one route, whichever channel it uses.
        input->CheckItem(AddCommandItem(*input, "All Inputs", [this] { OnConnectMIDIInput({-1, 0}); }),
                         all(inConnected));
        input->AddSeparator();
        for (std::size_t p = 0; p < inputs; ++p)
        {
            const auto port = static_cast<std::int32_t>(p);
            auto* sub = new GUI::CMenu(m_attributes.midiInputPorts[p].c_str());
            sub->CheckItem(AddCommandItem(*sub, "None", [this, port] { OnDisconnectMIDIInput({port, 0}); }),
                           !inConnected[p]);
            // Reflects slot 0 only; sixteen separate channel routes don't check this item.
            sub->CheckItem(AddCommandItem(*sub, "All Channels", [this, port] { OnConnectMIDIInput({port, 0}); }),
                           channels[p][0]);
            sub->AddSeparator();
            for (std::int32_t n = 1; n < kChannels; ++n)
            {
                // The state is copied into the command, so the click does the opposite of what the
                // check mark showed when the menu was built.
                const bool on = channels[p][static_cast<std::size_t>(n)];
                const int index = AddCommandItem(*sub, "Channel " + std::to_string(n), [this, port, n, on] {
                    if (on)
                        OnDisconnectMIDIInput({port, n});
                    else
                        OnConnectMIDIInput({port, n});
                });
                sub->CheckItem(index, on);
            }
            input->CheckItem(input->AddSubMenu(sub, true), inConnected[p]);
        }
        menu.CheckItem(menu.AddSubMenu(input, true), anyIn);
    }
    if (outputs > 0)
    {
        auto* output = new GUI::CMenu("MIDI Output");
        output->CheckItem(AddCommandItem(*output, "None", [this] { OnDisconnectMIDIOutput(-1); }), !anyOut);
        output->CheckItem(AddCommandItem(*output, "All Outputs", [this] { OnConnectMIDIOutput(-1); }),
                          all(outConnected));
        output->AddSeparator();
        for (std::size_t q = 0; q < outputs; ++q)
        {
            const auto port = static_cast<std::int32_t>(q);
            // Output routes are toggled per port, with no channel level, so one flag for each port
            // is enough.
            const bool on = outConnected[q];
            const int index = AddCommandItem(*output, m_attributes.midiOutputPorts[q], [this, port, on] {
                if (on)
                    OnDisconnectMIDIOutput(port);
                else
                    OnConnectMIDIOutput(port);
            });
            output->CheckItem(index, on);
        }
        menu.CheckItem(menu.AddSubMenu(output, true), anyOut);
    }
}

} // namespace Orvex::Audio::PluginHost
