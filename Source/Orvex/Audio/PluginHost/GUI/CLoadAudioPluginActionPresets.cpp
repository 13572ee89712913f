/*
 * Runs the preset and clipboard commands for a hosted plugin. Preset files go through the plugin's
 * own loader and saver, and both dialogs share m_lastPresetFile as their starting point. A copy
 * puts separate entries on the system clipboard: the plugin value, its custom name and the
 * parameter indexes mapped for this plugin. OnPaste reads the first two and OnPasteWithMap calls
 * it before adding the third. A pasted value must have its host interfaces connected before its
 * state is read, and they are disconnected again before the local object is deleted.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/AppEngine/GUIActions/CObjectFileActionBase.h"
#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/MessageBoxes.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/IFileLoader.h"
#include "Orvex/System/IFileSaver.h"

#include <cstring>
#include <filesystem>
#include <memory>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

constexpr const char* kNameContext = "PluginName";
constexpr const char* kNameEntry = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
// A pasted list longer than the mapping table's bound is not a copy of ours.
constexpr std::int32_t kMaxPastedIndexes = 4096;

// The hosted parameter indexes of a copy, as items "item<i>" after
// "itemCount". A list with a missing, non-integer or negative item reads as
// nothing: a copy lists only assigned parameters.
class CParamIndexList : public virtual Serialization::ISerializable
{
public:
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        bool ok = stream.WriteInt("itemCount", static_cast<std::int32_t>(items.size()));
        // The loop condition includes ok, so writing stops at the first failure and that failure
        // is what the caller gets.
        for (std::size_t i = 0; i < items.size() && ok; ++i)
            ok = stream.WriteInt(("item" + std::to_string(i)).c_str(), items[i]);
        return ok;
    }
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        // Cleared before any check, so a failed read leaves an empty list and not the items of an
        // earlier one.
        items.clear();
        std::int32_t count = 0;
        // The range is checked before the vector is sized, so a damaged count cannot cause a huge
        // allocation: 4096 passes, 4097 and -1 do not.
        if (!stream.ReadInt("itemCount", count) || count < 0 || count > kMaxPastedIndexes)
            return false;
        // Items are collected in a local vector and moved over only once all have passed. With a
        // count of 3 and the items 5, -1, 7, reading ends at the second item and the list stays
        // empty.
        std::vector<std::int32_t> read(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i)
            if (!stream.ReadInt(("item" + std::to_string(i)).c_str(), read[static_cast<std::size_t>(i)]) ||
                read[static_cast<std::size_t>(i)] < 0)
                return false;
        items = std::move(read);
        return true;
    }

    std::vector<std::int32_t> items;
};

// Builds the clipboard format name for a type and context. OnCopy and OnPaste must pass the same
// pair, or the paste looks for a different entry than the copy wrote.
std::string FormatName(const char* type, const char* context)
{
    Core::CCharString name;
    Serialization::MakeFormatName(type, context, name);
    return name.IsEmpty() ? std::string() : std::string(name.GetString());
}

bool IsExistingFile(const std::string& path)
{
    // The overload taking an error_code reports a failed query as false, where the other one would
    // throw.
    std::error_code error;
    return !path.empty() && std::filesystem::is_regular_file(path, error);
}

// The default extension of a save dialog: the first pattern without "*.".
std::string FirstExtension(const char* fileTypes)
{
    // For a first entry of "*.abc" the loop erases the two leading characters and returns "abc".
    // Null file types are treated as an empty list.
    std::string first = FirstEntry(fileTypes != nullptr ? fileTypes : "");
    for (std::size_t at = first.find("*."); at != std::string::npos; at = first.find("*."))
        first.erase(at, 2);
    return first;
}

} // namespace

// --- Presets and the clipboard ---------------------------------------------------

void CLoadAudioPluginAction::OnPresetFileSelected()
{
    // dynamic_cast gives null for a null pointer as well as for another action type, so the one
    // check below covers both.
    auto* load = dynamic_cast<AppEngine::GUIActions::CObjectFileActionBase*>(m_loadObjectAction);
    if (m_presetMenuBuilder == nullptr || load == nullptr)
        return;
    const char* path = m_selectedPresetFile.GetValue();
    // The path has to be set before Execute, which takes no argument and would otherwise run with
    // the previous path.
    load->SetFilePath(path != nullptr ? path : "");
    load->Execute();
    MapParameterAndStore(-1);
    // An editor that is already open is left alone; one is shown only if there is no window or it
    // has no native handle.
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        ShowEditorAndReport(true, true);
}

void CLoadAudioPluginAction::PreparePresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* fileTypes,
                                                 const char* defaultFolder) const
{
    // The last file is offered only while it still exists; once it is deleted or moved, the dialog
    // falls back to the plugin's default folder.
    if (IsExistingFile(m_lastPresetFile))
        dialog.SetFileName(m_lastPresetFile.c_str());
    else
        dialog.SetInitialFolder(defaultFolder != nullptr ? defaultFolder : "");
    if (fileTypes != nullptr)
        dialog.AddFilter(fileTypes, fileTypes);
}

void CLoadAudioPluginAction::OnLoadPreset()
{
    // Without a loaded plugin, or with one that offers no preset loader, the command ends before
    // any dialog appears.
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    System::IFileLoader* loader = plugin != nullptr ? plugin->GetPresetLoader() : nullptr;
    if (loader == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Open Preset File");
    dialog.SetFileMustExist(true);
    PreparePresetDialog(dialog, loader->GetFileTypes(), loader->GetDefaultFolder());
    char* chosen = nullptr;
    if (!dialog.Show(m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle(), &chosen))
        return;
    // The dialog hands the path over as a char array; the unique_ptr takes ownership and frees it
    // on return.
    const std::unique_ptr<char[]> path(chosen);
    loader->LoadFile(path.get());
    // Shared with OnSavePresetAs, so the next dialog of either kind starts at this file.
    m_lastPresetFile = path.get();
}

void CLoadAudioPluginAction::OnSavePresetAs()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    System::IFileSaver* saver = plugin != nullptr ? plugin->GetPresetSaver() : nullptr;
    if (saver == nullptr)
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset File");
    // The extension comes from the first pattern of the saver's file types, while the filter added
    // below gets the whole list.
    dialog.SetDefaultExtension(FirstExtension(saver->GetFileTypes()).c_str());
    PreparePresetDialog(dialog, saver->GetFileTypes(), saver->GetDefaultFolder());
    char* chosen = nullptr;
    if (!dialog.Show(m_widget != nullptr ? m_widget->GetNativeHandle() : Platform::Windowing::WindowHandle(), &chosen))
        return;
    const std::unique_ptr<char[]> path(chosen);
    saver->SaveFile(path.get());
    m_lastPresetFile = path.get();
}

// Without a plugin value this returns before Clear, so whatever is on the clipboard survives.
void CLoadAudioPluginAction::OnCopy()
{
    const IAudioPluginPropertyValue* value = GetPluginValue();
    if (value == nullptr)
        return;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(&system);
    // Name and mapping are written only under conditions. Clearing first keeps those of an earlier
    // copy from being pasted together with this plugin.
    system.Clear();
    clipboard.Copy(value, kPluginEntry, "");
    if (m_pluginCustomNameString != nullptr)
    {
        const char* name = m_pluginCustomNameString->GetValue();
        const std::string text = name != nullptr ? name : "";
        // The size includes the terminating NUL: "Lead" is stored as 5 bytes, and an empty name
        // still as 1.
        system.SetData(text.c_str(), static_cast<std::int32_t>(text.size() + 1), FormatName(kNameEntry, kNameContext).c_str());
    }
    const CParamsMappingTable* table =
        m_paramMappingProperty != nullptr ? MappingTableOf(*m_paramMappingProperty) : nullptr;
    if (table == nullptr)
        return;
    // Keeps only the parameter index, not the table entry that held it. With an input property
    // index of 2, the records (2, 5), (3, 1) and (2, -1) give the list 5: the second targets
    // another plugin, and the third would make the reader reject the whole list.
    CParamIndexList list;
    for (const CParamsMappingTable::PluginParamIndexes& entry : table->GetEntries())
        for (const CParamsMappingTable::PluginParamIndex& target : entry.records)
            if (target.pluginPropIndex == m_inputPropertyIndex && target.paramIndex >= 0)
                list.items.push_back(target.paramIndex);
    // With nothing mapped no entry is written, and OnPasteWithMap then ends after the plain paste.
    if (!list.items.empty())
        clipboard.CopyAs(&list, kMapEntry, kMapContext);
}

void CLoadAudioPluginAction::OnCut()
{
    // The copy has to come first, because it reads the plugin value that the removal is about to
    // take away.
    OnCopy();
    OnRemovePlugin();
}

void CLoadAudioPluginAction::OnPaste()
{
    if (m_pluginProperty == nullptr)
        return;
    System::IClipboard& system = System::CClipboard::GetInstance();
    Serialization::CObjectClipboard clipboard(&system);
    // This only creates the object. Its state is read by Paste below, once the host interfaces are
    // connected.
    std::unique_ptr<IAudioPluginPropertyValue> value(
        static_cast<IAudioPluginPropertyValue*>(clipboard.CreateObject(kPluginEntry, "")));
    if (value == nullptr)
        return;
    const DSP::AudioInitParams setup = GetProcessingSetup();
    Plugin::ConnectHostInterfaces(*value, &m_pluginProperty->GetInfo(), m_globalObject, &setup);
    if (!clipboard.Paste(value.get(), kPluginEntry, ""))
    {
        // The connection is undone before the unique_ptr deletes the value; the plugin property
        // has not been touched at this point.
        Plugin::DisconnectHostInterfaces(*value, true);
        return;
    }
    m_pluginPropertyLoadHandler->Watch(value.get());
    MapParameterAndStore(-1);
    if (m_pluginCustomNameString != nullptr)
    {
        // Any program may own the clipboard: the text is read within its
        // block, NUL or not.
        std::string name;
        if (const std::unique_ptr<Core::IConstBuffer> data(system.GetData(FormatName(kNameEntry, kNameContext).c_str()));
            data != nullptr && data->GetData() != nullptr)
        {
            const char* bytes = static_cast<const char*>(data->GetData());
            name.assign(bytes, strnlen(bytes, data->GetSize()));
        }
        // Set even when the clipboard holds no name, so the pasted plugin does not keep the custom
        // name of the one it replaces.
        m_pluginCustomNameString->SetValue(name.c_str());
    }
    m_pluginProperty->SetValue(*value);
    // While the value is still loading, the editor is not opened from here.
    if (!IsPluginValueLoading() && (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
        ShowEditorAndReport(true, true);
    Plugin::DisconnectHostInterfaces(*value, true);
}

void CLoadAudioPluginAction::OnPasteWithMap()
{
    // The listed indexes refer to parameters of the copied plugin, so the plugin is pasted before
    // they are mapped.
    OnPaste();
    if (m_paramMappingProperty == nullptr)
        return;
    Serialization::CObjectClipboard clipboard(&System::CClipboard::GetInstance());
    CParamIndexList list;
    if (!clipboard.HasData(kMapEntry, kMapContext) || !clipboard.Paste(&list, kMapEntry, kMapContext))
        return;
    // No path returns between BeginCapture and EndCapture, so the capture is closed even when
    // nothing could be mapped.
    m_paramMappingProperty->BeginCapture();
    const CParamsMappingTable* current = MappingTableOf(*m_paramMappingProperty);
    // Mapping works on a copy of the current table, which keeps existing assignments and lets all
    // new ones be stored with a single SetValue.
    CParamsMappingTable table = current != nullptr ? *current : CParamsMappingTable();
    bool anyMapped = false;
    bool failed = false;
    for (const std::int32_t index : list.items)
    {
        // Stops at the first index that cannot be mapped but keeps the earlier ones: for 5, 9, 12
        // with a failure at 12, the assignments for 5 and 9 are stored and the message is shown.
        if (!MapParameter(table, index))
        {
            failed = true;
            break;
        }
        anyMapped = true;
    }
    if (anyMapped)
        m_paramMappingProperty->SetValue(table);
    m_paramMappingProperty->EndCapture();
    // Shown after EndCapture, so the capture is not held open while the message is up.
    if (failed && m_widget != nullptr)
        GUI::ShowErrorMessage(m_widget->GetNativeHandle(),
                              "Could not map all parameters: all controls are already assigned.",
                              "Incomplete Parameter Mapping");
}

} // namespace Orvex::Audio::PluginHost
