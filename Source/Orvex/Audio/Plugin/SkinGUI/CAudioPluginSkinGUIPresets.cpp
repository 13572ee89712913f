// Presets from the GUI: the presets menu, the preset actions, the current
// preset's information and the modified flag.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/Audio/Plugin/SkinGUI/SkinGUILink.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IPreset.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/CFileDialog.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/Serialization/CObjectClipboard.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace Orvex::Audio::Plugin
{

namespace W = Platform::Windowing;
namespace O = DataModel::Objects;

namespace
{

// Only the label that the dialogs show; the pattern that filters is passed separately in
// RunPresetDialog and must be changed along with it.
constexpr const char* kPresetFilter = "Presets Files (*.preset)";
// The type under which the plug-in state travels on the clipboard.
constexpr const char* kPluginStateType = "PluginState";


// Applies one preset of a menu.
class CApplyPresetCommand : public Core::ICommand
{
public:
    // The command borrows the GUI and the preset, so the menu that holds it must be gone before
    // either of them is.
    CApplyPresetCommand(CAudioPluginSkinGUI& gui, IPreset* preset, void (CAudioPluginSkinGUI::*apply)(IPreset*))
        : m_gui(gui), m_preset(preset), m_apply(apply)
    {
    }
    void Execute() override { (m_gui.*m_apply)(m_preset); }

private:
    CAudioPluginSkinGUI& m_gui;
    IPreset* m_preset;
    void (CAudioPluginSkinGUI::*m_apply)(IPreset*);
};

// Chooses one program change channel of the presets menu.
class CProgramChangeCommand : public Core::ICommand
{
public:
    CProgramChangeCommand(CAudioPluginSkinGUI& gui, std::int32_t channel) : m_gui(gui), m_channel(channel) {}
    void Execute() override { m_gui.SetProgramChangeChannel(m_channel); }

private:
    CAudioPluginSkinGUI& m_gui;
    std::int32_t m_channel;
};

// "Disabled" (-1), "All Channels" (0), then one item per channel; the
// current value's item is checked.
GUI::IMenu* MakeProgramChangeMenu(CAudioPluginSkinGUI& gui, std::int32_t current)
{
    auto* menu = new GUI::CMenu("MIDI Program Change");
    // Gives 18 items, from -1 to 16; the loop value is the very number that the command later
    // stores as the channel.
    for (std::int32_t channel = -1; channel <= 16; ++channel)
    {
        char text[24];
        if (channel <= 0)
            std::snprintf(text, sizeof(text), "%s", channel < 0 ? "Disabled" : "All Channels");
        else
            std::snprintf(text, sizeof(text), "Channel %d", static_cast<int>(channel));
        auto* action = new O::CAction(new CProgramChangeCommand(gui, channel), true);
        action->GetActionInfo().SetName(text);
        const int item = menu->AddActionItem(action, true, nullptr);
        if (channel == current)
            menu->CheckItem(item, true);
    }
    return menu;
}

// What stays the same while a folder tree is walked; bank and count change on the way and are
// passed separately.
struct SFolderFill
{
    CAudioPluginSkinGUI& gui;
    Containers::IVector<IPreset>& list;
    // An index into list; a value outside it, such as -7, matches no entry, and then nothing is
    // checked.
    std::int32_t selected;
    void (CAudioPluginSkinGUI::*apply)(IPreset*);
};

// Declared ahead because the two functions call each other, one level of folders at a time.
int FillFolder(const SFolderFill& fill, Containers::IFolder<int>& folder, GUI::IMenu& menu, int& bank, int& count,
               bool newBanks);

void AddFolderMenu(const SFolderFill& fill, Containers::IFolder<int>& folder, GUI::IMenu& parent, int bank, int& count,
                   int& listed)
{
    std::string title = folder.GetName() != nullptr ? folder.GetName() : "";
    // Bank -1 means no numbering; otherwise bank 1 puts "001 - " before the name.
    if (bank != -1)
    {
        char prefix[16];
        std::snprintf(prefix, sizeof(prefix), "%.3d - ", bank);
        title = prefix + title;
    }
    auto* sub = new GUI::CMenu(title.c_str());
    int subBank = bank;
    int subCount = count;
    listed = FillFolder(fill, folder, *sub, subBank, subCount, false);
    count = subCount;
    // An empty folder still gets its submenu, with one disabled line so that it does not open
    // blank.
    if (folder.GetSubFolders().GetCount() == 0 && folder.GetItems().GetCount() == 0)
    {
        const int none = sub->AddItem("(None)", nullptr);
        sub->EnableItem(none, false);
        listed = 0;
    }
    parent.AddSubMenu(sub, true);
}

// Lists the subfolders first, then the folder's own presets. Without newBanks the numbers run on:
// two flat subfolders with 3 and 2 presets take 000 to 002 and 003 to 004, and the folder's own
// presets start at 005.
int FillFolder(const SFolderFill& fill, Containers::IFolder<int>& folder, GUI::IMenu& menu, int& bank, int& count,
               bool newBanks)
{
    Containers::IVector<Containers::IFolder<int>>& subFolders = folder.GetSubFolders();
    for (std::int32_t index = 0; index < subFolders.GetCount(); ++index)
    {
        int listed = 0;
        int subCount = count;
        AddFolderMenu(fill, *subFolders.GetAt(index), menu, bank, subCount, listed);
        count += listed;
        // With newBanks a subfolder is a bank of its own: from bank 1, two subfolders become 001
        // and 002, and the presets beside them go into 003, again from 000.
        if (newBanks && bank != -1)
        {
            count = 0;
            ++bank;
        }
    }
    int listed = 0;
    Containers::IVector<int>& items = folder.GetItems();
    for (std::int32_t index = 0; index < items.GetCount(); ++index)
    {
        const int entry = *items.GetAt(index);
        // Folder entries are indexes into the preset list; one that points outside it is left out
        // and uses up no number.
        if (entry < 0 || entry >= fill.list.GetCount())
            continue;
        IPreset* preset = fill.list.GetAt(entry);
        std::string text = preset->GetName() != nullptr ? preset->GetName() : "";
        // A MIDI program change carries 0 to 127, so a preset at count 128 or later is listed
        // without a number. Bank 0 and count 5 give "000/005 - ".
        if (bank != -1 && count < 128)
        {
            char prefix[24];
            std::snprintf(prefix, sizeof(prefix), "%.3d/%.3d - ", bank, count);
            text = prefix + text;
        }
        auto* action = new O::CAction(new CApplyPresetCommand(fill.gui, preset, fill.apply), true);
        action->GetActionInfo().SetName(text.c_str());
        const int item = menu.AddActionItem(action, true, nullptr);
        if (entry == fill.selected)
            menu.CheckItem(item, true);
        ++count;
        ++listed;
    }
    return listed;
}

} // namespace

void CAudioPluginSkinGUI::FillPresetsMenu(GUI::IMenu& menu)
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    // Null when the plug-in offers no program change. At -1 ("Disabled") the presets go
    // unnumbered, as no message would select by the numbers.
    const std::atomic<std::int32_t>* channel = m_connections.GetProgramChangeChannel();
    const bool numbered = channel != nullptr && channel->load() >= 0;
    // Must come before the lists and the index are read, because the commands made below keep
    // pointers to presets from those lists.
    presets->RescanPresets();
    Containers::IVector<IPreset>& factory = presets->GetFactoryPresets();
    Containers::IVector<IPreset>& user = presets->GetUserPresets();
    if (factory.GetCount() == 0 && user.GetCount() == 0)
    {
        const int none = menu.AddItem("(None)", nullptr);
        menu.EnableItem(none, false);
    }
    // One index runs over both lists, factory presets first. With 12 factory presets, index 14 is
    // user preset 2 after the subtraction below, and index 5 becomes -7, which checks nothing
    // among the user's.
    std::int32_t current = presets->GetCurrentPresetIndex();
    if (factory.GetCount() > 0)
    {
        const SFolderFill fill{*this, factory, current, &CAudioPluginSkinGUI::ApplyPreset};
        // Factory presets are bank 0 and the user's start at bank 1, so the two lists share no
        // bank.
        int bank = numbered ? 0 : -1;
        int count = 0;
        // Any mode but 0 puts the factory folder's contents straight into the menu; with 0 they
        // sit one level lower, under that folder's name.
        if (m_connections.GetOptions().defaultPresetMode != 0)
        {
            FillFolder(fill, presets->GetFactoryPresetsFolder(), menu, bank, count, false);
        }
        else
        {
            int listed = 0;
            AddFolderMenu(fill, presets->GetFactoryPresetsFolder(), menu, bank, count, listed);
        }
        current -= factory.GetCount();
    }
    {
        const SFolderFill fill{*this, user, current, &CAudioPluginSkinGUI::ApplyPreset};
        int bank = numbered ? 1 : -1;
        int count = 0;
        FillFolder(fill, presets->GetUserPresetsFolder(), menu, bank, count, true);
    }
    menu.AddSeparator();
    if (channel != nullptr)
    {
        menu.AddSubMenu(MakeProgramChangeMenu(*this, channel->load()), true);
        menu.AddSeparator();
    }
    // These actions belong to the GUI and are passed with false, unlike the ones made for the
    // menu, which it takes over.
    if (m_connections.GetPluginState() != nullptr)
    {
        menu.AddActionItem(m_asyncActions[kLoadDialogAction].get(), false, nullptr);
        menu.AddActionItem(m_asyncActions[kRevertAction].get(), false, nullptr);
        menu.AddActionItem(m_plainActions[kSaveAction].get(), false, nullptr);
        menu.AddActionItem(m_plainActions[kSaveAsAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddActionItem(m_plainActions[kCopyAction].get(), false, nullptr);
        menu.AddActionItem(m_plainActions[kPasteAction].get(), false, nullptr);
        menu.AddSeparator();
        menu.AddActionItem(m_plainActions[kSaveUserDefaultAction].get(), false, nullptr);
        menu.AddActionItem(m_plainActions[kClearUserDefaultAction].get(), false, nullptr);
    }
}

void CAudioPluginSkinGUI::SetProgramChangeChannel(std::int32_t channel)
{
    std::atomic<std::int32_t>* value = m_connections.GetProgramChangeChannel();
    if (value == nullptr)
        return;
    value->store(channel);
    // The standalone application has no host to keep the choice.
    const char* host = m_connections.GetHostKindName();
    IAudioPluginDefaultSettings* defaults = m_connections.GetDefaultSettings();
    // The choice is saved only where the host kind reads exactly "App" and there are default
    // settings to hold it.
    if (host != nullptr && std::strcmp(host, "App") == 0 && defaults != nullptr)
    {
        defaults->SetProgramChangeChannel(channel);
        defaults->Save();
    }
}

void CAudioPluginSkinGUI::ShowPresetsMenu()
{
    GUI::CPopupMenu menu;
    FillPresetsMenu(menu);
    // Read after the fill, so the menu opens where the pointer is by then, even if the rescan took
    // a while.
    const W::Point cursor = W::WindowSystem::Instance().GetCursorPos();
    menu.TrackForWidget(&m_skinWidget, Core::C2DPoint(cursor.x, cursor.y));
}

// --- The load step and the preset actions ------------------------------------

template <typename Operation>
bool CAudioPluginSkinGUI::LoadStep(Operation operation, bool reportState)
{
    // The frame for loading a preset: the modified mark comes off first, then the operation runs
    // inside one capture, with m_presetLoading set. Its result goes back to the caller, who
    // decides whether to show a box.
    if (m_changedSincePresetLoaded)
        SetChanged(false, true);
    // Stays up until the capture has ended, so whatever EndCapture sets off still falls within the
    // load.
    m_presetLoading = true;
    Core::ICapture& capture = m_skinWidget.GetDocument();
    capture.BeginCapture();
    const bool result = operation();
    if (reportState)
        MarkSkinStateChanged();
    // Read after the operation and the state report, so that changes counted during these are
    // already in the number.
    m_changeCountAtPresetLoad = m_skinWidget.GetChangeCount();
    capture.EndCapture();
    m_presetLoading = false;
    return result;
}

void CAudioPluginSkinGUI::ApplyPreset(IPreset* preset)
{
    if (m_connections.GetPresetsManager() == nullptr || preset == nullptr)
        return;
    LoadStep([preset] { return preset->Load(); }, true);
}

bool CAudioPluginSkinGUI::LoadPresetFile(const char* path, const char* context)
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return false;
    // The lambda may hold bare pointers because LoadStep runs it before returning.
    return LoadStep([presets, path, context] { return presets->LoadPresetFile(path, context); }, true);
}

void CAudioPluginSkinGUI::StepPreset(bool forward)
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    LoadStep(
        [presets, forward] {
            forward ? presets->NextPreset() : presets->PreviousPreset();
            return true;
        },
        true);
}

void CAudioPluginSkinGUI::NextPreset()
{
    StepPreset(true);
}

void CAudioPluginSkinGUI::PreviousPreset()
{
    StepPreset(false);
}

void CAudioPluginSkinGUI::Revert()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr || m_presetAbsolutePath.IsEmpty())
        return;
    // A copy, because RefreshCurrentPresetInfo reassigns the member and may run while the file is
    // being loaded.
    const std::string path = m_presetAbsolutePath.GetString();
    if (!LoadStep([presets, &path] { return presets->LoadPresetFile(path.c_str(), nullptr); }, false))
        ShowBox("Load Preset Error", "Could not load preset file.", true);
}

// Shared by loading and saving. chosen is written even after a cancel, so only a true result makes
// it usable.
bool CAudioPluginSkinGUI::RunPresetDialog(GUI::Dialogs::CFileDialog& dialog, const char* fileName, std::string& chosen)
{
    dialog.AddFilter(kPresetFilter, "*.preset");
    // The current preset's own file when it may be written, else the name in
    // the user presets folder.
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        Core::CCharString initial(m_writablePresetPath);
        if (initial.IsEmpty())
        {
            // A factory preset has no writable path: with the user folder "/u/Presets" and the
            // name "Warm" the dialog then starts at "/u/Presets/Warm".
            initial = paths->GetUserPresetsPath() != nullptr ? paths->GetUserPresetsPath() : "";
            CoreUtilities::AppendPathComponent(initial, fileName);
        }
        dialog.SetFileName(initial.GetString());
    }
    char* path = nullptr;
    const bool confirmed = dialog.Show(m_skinWidget.GetNativeHandle(), &path);
    // Adopted before the result is looked at, since the dialog's buffer is the caller's to free
    // after a cancel too.
    chosen = AdoptText(path);
    return confirmed;
}

void CAudioPluginSkinGUI::LoadDialog()
{
    if (m_connections.GetPresetsManager() == nullptr)
        return;
    GUI::Dialogs::CFileOpenDialog dialog;
    dialog.SetTitle("Load Preset");
    std::string path;
    if (!RunPresetDialog(dialog, "Preset File", path))
        return;
    if (!LoadPresetFile(path.c_str(), nullptr))
        ShowBox("Load Preset Error", "Could not load preset file. Invalid preset file.", true);
}

void CAudioPluginSkinGUI::Save()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    // The path is empty for factory presets and when no file is loaded; the Save action is then
    // disabled as well.
    if (presets == nullptr || m_writablePresetPath.IsEmpty())
        return;
    SetChanged(false, true);
    if (!presets->SavePresetFile(m_writablePresetPath.GetString(), nullptr))
        ShowBox("Save Preset Error", "Could not save preset file.", true);
}

void CAudioPluginSkinGUI::SaveAs()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    GUI::Dialogs::CFileSaveDialog dialog;
    dialog.SetTitle("Save Preset As");
    dialog.SetDefaultExtension("preset");
    std::string path;
    if (!RunPresetDialog(dialog, m_presetName.GetString(), path))
        return;
    SetChanged(false, true);
    if (!presets->SavePresetFile(path.c_str(), nullptr))
        ShowBox("Save Preset Error", "Could not save preset file.", true);
    PostStateChanged();
}

void CAudioPluginSkinGUI::SaveUserDefault()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    SetChanged(false, true);
    presets->SaveDefaultPreset();
    PostStateChanged();
}

void CAudioPluginSkinGUI::ClearUserDefault()
{
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
        presets->DeleteDefaultPreset();
}

// --- Copy and paste ----------------------------------------------------------

void CAudioPluginSkinGUI::GetClipboardContextName(Core::CCharString& name) const
{
    // Copy, Paste and IsPasteEnabled must use the same name, so it is built only here. The id
    // "Abc" gives "Preset_Abc"; without data paths, maker "Mak" and short name "Syn" give
    // "Preset_Mak_Syn_"; with neither source "Preset_" is left.
    name = "Preset_";
    if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
    {
        name.Append(paths->GetPluginId() != nullptr ? paths->GetPluginId() : "");
        return;
    }
    if (const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo())
    {
        name.Append(product->GetManufacturer() != nullptr ? product->GetManufacturer() : "");
        name.Append("_");
        name.Append(product->GetShortName() != nullptr ? product->GetShortName() : "");
        name.Append("_");
    }
}

namespace
{

System::CClipboard& SystemClipboard()
{
    // Made at the first use and kept for the rest of the process, so the window backend must exist
    // by then.
    static System::CClipboard clipboard(W::WindowSystem::Instance().Backend()->Clipboard());
    return clipboard;
}

} // namespace

void CAudioPluginSkinGUI::Copy()
{
    Serialization::ISerializable* state = m_connections.GetPluginState();
    if (state == nullptr)
        return;
    Core::CCharString context;
    GetClipboardContextName(context);
    Serialization::CObjectClipboard clipboard(&SystemClipboard());
    // Emptied first, so that a failed copy does not leave older contents to be pasted in its
    // place.
    clipboard.Clear();
    if (!clipboard.CopyAs(state, kPluginStateType, context.GetString()))
        ShowBox("Copy Preset Error", "Failed to copy preset to clipboard.", true);
}

void CAudioPluginSkinGUI::Paste()
{
    Serialization::ISerializable* state = m_connections.GetPluginState();
    if (state == nullptr)
        return;
    Core::CCharString context;
    GetClipboardContextName(context);
    Serialization::CObjectClipboard clipboard(&SystemClipboard());
    if (!clipboard.Paste(state, kPluginStateType, context.GetString()))
        ShowBox("Paste Preset Error", "Could not paste preset from clipboard.", true);
    PostStateChanged();
}

bool CAudioPluginSkinGUI::IsPasteEnabled() const
{
    if (m_connections.GetPluginState() == nullptr)
        return false;
    Core::CCharString context;
    GetClipboardContextName(context);
    Serialization::CObjectClipboard clipboard(&SystemClipboard());
    return clipboard.HasData(kPluginStateType, context.GetString());
}

// --- The current preset's information ----------------------------------------

void CAudioPluginSkinGUI::RefreshCurrentPresetInfo()
{
    IPresetsManager* presets = m_connections.GetPresetsManager();
    if (presets == nullptr)
        return;
    // Emptied first, because the branch below fills them only when there is a file.
    m_writablePresetPath.Clear();
    m_presetPath.Clear();
    m_presetAbsolutePath = AdoptText(presets->GetCurrentPresetFilePath()).c_str();
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    bool inFactory = false;
    if (!m_presetAbsolutePath.IsEmpty())
    {
        m_presetPath = m_presetAbsolutePath;
        if (paths != nullptr)
        {
            Core::CCharString relative(m_presetAbsolutePath);
            // The factory folder is tried first: with "/p" as that folder, "/p/Bass/A.preset"
            // becomes "Bass/A.preset". The second try uses the same text, so a failed call has to
            // leave it unchanged.
            if (CoreUtilities::MakeRelativePath(relative, paths->GetPresetsPath()))
            {
                m_presetPath = relative;
                inFactory = true;
            }
            else if (CoreUtilities::MakeRelativePath(relative, paths->GetUserPresetsPath()))
            {
                m_presetPath = relative;
            }
        }
        // Only factory presets are kept from being overwritten; without data paths none can be
        // recognised, and the file counts as writable.
        if (!inFactory)
            m_writablePresetPath = m_presetAbsolutePath;
    }
    const std::string name = AdoptText(presets->GetCurrentPresetName());
    // The name's event goes out only for a real change, the path's event below after any refresh
    // that gets this far.
    if (name != m_presetName.GetString())
    {
        m_presetName = name.c_str();
        m_presetNameChangedEvent.Notify();
    }
    m_presetPathChangedEvent.Notify();
    m_plainActions[kSaveAction]->SetEnabled(m_connections.GetOptions().presetsHoldState &&
                                            !m_writablePresetPath.IsEmpty());
    // Revert needs changes to take back and a file to take them from; the disk is asked last,
    // after the two cheap tests.
    m_asyncActions[kRevertAction]->SetEnabled(!m_presetAbsolutePath.IsEmpty() && m_changedSincePresetLoaded &&
                                              System::FileExists(m_presetAbsolutePath.GetString()));
}

void CAudioPluginSkinGUI::SetCurrentPresetAbsolutePath(const char* path)
{
    // Only records the path and passes it on to the manager; no preset is loaded. Null counts as
    // an empty path.
    Core::CCharString normalised(path != nullptr ? path : "");
    CoreUtilities::NormalizePath(normalised);
    m_presetAbsolutePath = normalised;
    if (IPresetsManager* presets = m_connections.GetPresetsManager())
        presets->SetCurrentPresetFilePath(normalised.GetString());
    // Marked without the flag's event: a skin sees it at the next one.
    SetChanged(true, false);
    m_asyncActions[kRevertAction]->SetEnabled(true);
}

void CAudioPluginSkinGUI::SetCurrentPresetPath(const char* path)
{
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    if (paths == nullptr)
        return;
    // The way back from the short form: "Bass/A.preset" is looked for in the factory folder, then
    // in the user's, and the first existing file wins.
    Core::CCharString relative(path != nullptr ? path : "");
    CoreUtilities::NormalizePath(relative);
    for (const char* folder : {paths->GetPresetsPath(), paths->GetUserPresetsPath()})
    {
        // A fresh copy for each folder, since MakeAbsolutePath changes the text it is given.
        Core::CCharString candidate(relative);
        if (CoreUtilities::MakeAbsolutePath(candidate, folder) && System::FileExists(candidate.GetString()))
        {
            SetCurrentPresetAbsolutePath(candidate.GetString());
            return;
        }
    }
    SetCurrentPresetAbsolutePath(relative.GetString());
}

void CAudioPluginSkinGUI::ClearInputDefault()
{
    // False means that this direction keeps settings of its own; UseGlobalControlSettings sets it
    // again.
    if (std::atomic<bool>* flag = m_connections.GetMIDIInputDefault())
    {
        flag->store(false);
        MarkSkinStateChanged();
    }
}

void CAudioPluginSkinGUI::ClearOutputDefault()
{
    if (std::atomic<bool>* flag = m_connections.GetMIDIOutputDefault())
    {
        flag->store(false);
        MarkSkinStateChanged();
    }
}

} // namespace Orvex::Audio::Plugin
