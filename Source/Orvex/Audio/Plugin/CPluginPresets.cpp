/*
 * Builds the factory and user preset lists from their folders, and loads, saves and selects
 * presets from them. The two lists share one combined index: factory presets come first and user
 * presets follow. Start scans the factory folder once, and RescanPresets rebuilds only the user
 * side, so the factory scan has to come first. Previous, next, MIDI program and MIDI step requests
 * meet in SelectPreset, which loads through LoadPresetFile. SetCurrentPresetIndex then updates the
 * name and MIDI bank and fires the changed event. Where both locks are needed, m_stateLock is
 * taken before m_lock.
 */
#include "Orvex/Audio/Plugin/CPluginPresets.h"

#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/IPluginPresetsHost.h"
#include "Orvex/Audio/Plugin/PresetStatePath.h"
#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/ObjectLockGuard.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/System/CSortedDirectoryWalker.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/OS/FileIdentity.h"

#include <algorithm>
#include <cstring>

namespace Orvex::Audio::Plugin
{

namespace
{

constexpr const char* kPresetExtension = ".preset";
constexpr const char* kDefaultPresetName = "Default";
constexpr const char* kDefaultPresetFile = "Default.preset";
constexpr const char* kInitContext = "Init";
// Entries sorted by the text before their last '.'.
constexpr int kStemOrder = 1;

std::string JoinPath(const std::string& folder, const char* name)
{
    Core::CCharString path(folder.c_str());
    CoreUtilities::AppendPathComponent(path, name);
    return path.GetString();
}

bool HasPresetExtension(const char* name)
{
    // Only the text from the last dot counts, and case matters: "a.preset" passes, while
    // "a.preset.bak" and "a.PRESET" do not.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && std::strcmp(dot, kPresetExtension) == 0;
}

// A "Preset" document whose "ApplicativeContext" is the context (null:
// "Preset"). The attributes must outlive the document's use.
struct PresetDocument
{
    explicit PresetDocument(const char* context) : document("Preset", Serialization::CXmlDataObject::kAttributeMode)
    {
        attributes.SetAttribute(DataModel::kApplicativeContextAttribute,
                                context != nullptr ? context : CXMLPresetFile::kDefaultContext);
        document.SetAttributes(&attributes);
    }

    // Declared before the document so that it is destroyed after it, because the document is given
    // a pointer to these attributes.
    Containers::CNamedAttributes attributes;
    Serialization::CXmlDataObject document;
};

} // namespace

// One walk of a presets folder tree. Folder links are followed, but a folder
// already on the walk (by device and inode) is not entered again, so a link
// to a parent ends instead of looping.
class CPluginPresets::Scan
{
public:
    Scan(CPluginPresets& owner, Presets& list) : m_owner(owner), m_list(list) {}

    // Adds the presets below path to the list and answers how many it added. first is the combined
    // index of the list's entry 0. bankStarts is passed for the root call only, so presets in
    // nested folders belong to the bank of their top-level folder. A missing folder, or one
    // already visited, adds nothing.
    std::int32_t Folder(const std::string& path, PresetFolder& node, std::int32_t first,
                        std::vector<std::int32_t>* bankStarts)
    {
        Platform::OS::FileIdentity identity;
        if (!Platform::OS::GetFileIdentity(path.c_str(), identity) || !identity.isFolder || Visited(identity))
            return 0;
        m_visited.push_back(identity);

        std::int32_t found = 0;
        System::CSortedDirectoryWalker walker(path.c_str(), kStemOrder);
        // Sub-folders are walked before this folder's own files, which fixes the order of the
        // indexes and banks.
        for (walker.First(); !walker.IsDone(); walker.Next())
        {
            const char* name = walker.GetValue();
            if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                continue;
            const std::string child = JoinPath(path, name);
            // Checked before the node is added, so a link to a visited folder leaves no empty node
            // in the tree.
            Platform::OS::FileIdentity childIdentity;
            if (!Platform::OS::GetFileIdentity(child.c_str(), childIdentity) || !childIdentity.isFolder ||
                Visited(childIdentity))
                continue;
            node.GetSubFolderCollection().GetStorage().Add(PresetFolder(name));
            // The reference stays good during the recursion, which adds only to the child's own
            // collections and not to the one that holds the child.
            PresetFolder& childNode =
                node.GetSubFolderCollection().GetStorage()[node.GetSubFolderCollection().GetCount() - 1];
            // Pushed before the recursion, while found still counts only the earlier folders. A
            // sub-folder without presets also gets a bank, whose start equals that of the next
            // one.
            if (bankStarts != nullptr)
                bankStarts->push_back(first + found);
            found += Folder(child, childNode, first, nullptr);
        }

        bool firstFile = true;
        for (walker.First(); !walker.IsDone(); walker.Next())
        {
            const char* name = walker.GetValue();
            if (!HasPresetExtension(name))
                continue;
            const std::string file = JoinPath(path, name);
            Platform::OS::FileIdentity fileIdentity;
            // Only plain files: reading a pipe named like a preset would block.
            if (!Platform::OS::GetFileIdentity(file.c_str(), fileIdentity) || !fileIdentity.isRegularFile)
                continue;
            // The root's own files form one last bank, opened only when the first valid preset
            // file turns up.
            if (bankStarts != nullptr && firstFile)
                bankStarts->push_back(first + found);
            firstFile = false;
            // The tree stores the position within this list, while the preset stores the combined
            // index. With 3 factory presets, the second user preset has position 1 and index 4.
            const std::int32_t position = m_list.GetCount();
            CXMLPresetFile preset;
            preset.SetOwner(&m_owner);
            preset.SetIndexAndPath(first + position, file.c_str());
            m_list.GetStorage().Add(preset);
            node.GetItemCollection().GetStorage().Add(position);
            ++found;
        }
        return found;
    }

private:
    bool Visited(const Platform::OS::FileIdentity& identity) const
    {
        // Compares file identity rather than path, so one folder reached through two different
        // paths counts as visited.
        return std::any_of(m_visited.begin(), m_visited.end(),
                           [&identity](const Platform::OS::FileIdentity& v) { return v.SameObject(identity); });
    }

    CPluginPresets& m_owner;
    Presets& m_list;
    std::vector<Platform::OS::FileIdentity> m_visited;
};

CPluginPresets::CPluginPresets(IPluginPresetsHost& host, CMIDIProgramChangeState& programChange,
                               const char* factoryFolder, const char* userFolder, bool presetsHoldState)
    : m_host(host), m_programChange(programChange), m_factoryPath(factoryFolder != nullptr ? factoryFolder : ""),
      m_userPath(userFolder != nullptr ? userFolder : ""), m_presetsHoldState(presetsHoldState)
{
}

CPluginPresets::~CPluginPresets() = default;

// Indexes of user presets begin at the factory count, so the factory list must be complete before
// RescanPresets runs.
std::int32_t CPluginPresets::Start(std::int32_t defaultPresetMode)
{
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        m_factoryPresets.GetStorage().SetSize(0, true);
        m_factoryFolder = PresetFolder(kFactoryFolderName);
        Scan(*this, m_factoryPresets).Folder(m_factoryPath, m_factoryFolder, 0, nullptr);

        m_defaultPresetMode = defaultPresetMode;
        if (m_defaultPresetMode == 2)
        {
            m_defaultPresetMode = 0;
            // Walks backwards and stops at the first match, so only the last factory "Default"
            // decides the mode. One stored as "Factory A/Default.preset" gives 1, one directly in
            // the factory folder gives 0.
            for (std::int32_t i = m_factoryPresets.GetCount() - 1; i >= 0; --i)
            {
                const CXMLPresetFile& preset = m_factoryPresets.GetStorage()[i];
                if (std::strcmp(preset.GetName(), kDefaultPresetName) != 0)
                    continue;
                Core::CCharString relative(preset.GetFilePath());
                if (CoreUtilities::MakeRelativePath(relative, m_factoryPath.c_str()) &&
                    std::strncmp(relative.GetString(), "Factory", 7) == 0)
                    m_defaultPresetMode = 1;
                break;
            }
        }
    }
    RescanPresets();
    return m_defaultPresetMode;
}

// Needs m_lock held. The default preset pointer may point into the user list, so it is dropped
// before the entries go.
void CPluginPresets::ClearUserPresets()
{
    m_defaultPreset = nullptr;
    m_userPresets.GetStorage().SetSize(0, true);
    m_userFolder.GetSubFolderCollection().GetStorage().SetSize(0, true);
    m_userFolder.GetItemCollection().GetStorage().SetSize(0, true);
    m_userBankStarts.clear();
}

// Pointers to user presets and their indexes do not survive this call, so callers copy the path
// first. It ends by finding the current preset again from its path, which also fires the changed
// event.
void CPluginPresets::RescanPresets()
{
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        ClearUserPresets();
        Scan(*this, m_userPresets).Folder(m_userPath, m_userFolder, m_factoryPresets.GetCount(), &m_userBankStarts);

        // The default is looked up only after the scan, when the list no longer grows and a
        // pointer to an entry can be kept. A "Default" directly in the user folder wins, one in a
        // user sub-folder is ignored, and the last factory "Default" is the fallback.
        const auto& rootItems = m_userFolder.GetItemCollection();
        for (std::int32_t i = 0; i < rootItems.GetCount() && m_defaultPreset == nullptr; ++i)
        {
            CXMLPresetFile& preset = m_userPresets.GetStorage()[*rootItems.GetAt(i)];
            if (std::strcmp(preset.GetName(), kDefaultPresetName) == 0)
                m_defaultPreset = &preset;
        }
        for (std::int32_t i = m_factoryPresets.GetCount() - 1; i >= 0 && m_defaultPreset == nullptr; --i)
        {
            CXMLPresetFile& preset = m_factoryPresets.GetStorage()[i];
            if (std::strcmp(preset.GetName(), kDefaultPresetName) == 0)
                m_defaultPreset = &preset;
        }
    }
    SyncCurrentPresetIndex();
}

// Hands out a duplicate made under the lock, since the member may change as soon as the lock is
// released.
char* CPluginPresets::GetCurrentPresetName() const
{
    DataModel::ObjectLockGuard guard(&m_lock);
    return m_currentName.Duplicate();
}

char* CPluginPresets::GetCurrentPresetFilePath() const
{
    DataModel::ObjectLockGuard guard(&m_lock);
    return m_currentPath.Duplicate();
}

std::int32_t CPluginPresets::GetCurrentPresetIndex() const
{
    DataModel::ObjectLockGuard guard(&m_lock);
    return m_currentIndex;
}

void CPluginPresets::PreviousPreset()
{
    // Held over both the read and the selection, so two threads stepping at once move two presets
    // instead of both starting from the same index. SelectPreset takes the lock again, which
    // relies on it being re-entrant.
    DataModel::ObjectLockGuard state(&m_stateLock);
    SelectPreset(GetCurrentPresetIndex() - 1);
}

void CPluginPresets::NextPreset()
{
    DataModel::ObjectLockGuard state(&m_stateLock);
    // With no current preset the index is -1, so next selects 0, while previous asks for -2 and
    // wraps to the last preset.
    SelectPreset(GetCurrentPresetIndex() + 1);
}

// Loads nothing: only the path changes, and the index, name and bank are derived from it. A null
// or empty path gives index -1 and keeps the name.
void CPluginPresets::SetCurrentPresetFilePath(const char* path)
{
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        m_currentPath = path != nullptr ? path : "";
    }
    SyncCurrentPresetIndex();
}

void CPluginPresets::SetCurrentPresetName(const char* name)
{
    bool changed = false;
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        const char* text = name != nullptr ? name : "";
        changed = std::strcmp(m_currentName.GetString(), text) != 0;
        if (changed)
            m_currentName = text;
    }
    // Notified after the lock is released, and only on a real change.
    if (changed)
        m_presetChanged.Notify();
}

// Needs m_lock held, and the pointer is good only until the list is rebuilt. With 3 factory and 2
// user presets, index 4 is user entry 1 and index 5 gives null.
CXMLPresetFile* CPluginPresets::PresetAt(std::int32_t index)
{
    const std::int32_t factoryCount = m_factoryPresets.GetCount();
    if (index < 0)
        return nullptr;
    if (index < factoryCount)
        return &m_factoryPresets.GetStorage()[index];
    if (index - factoryCount < m_userPresets.GetCount())
        return &m_userPresets.GetStorage()[index - factoryCount];
    return nullptr;
}

void CPluginPresets::SelectPreset(std::int32_t index)
{
    DataModel::ObjectLockGuard state(&m_stateLock);
    // The path is copied: a rescan may destroy the list entry.
    std::string path;
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        const std::int32_t count = m_factoryPresets.GetCount() + m_userPresets.GetCount();
        // Wrapping goes to the nearest end and is not modular: with 5 presets, both 5 and 8 become
        // 0, and both -1 and -3 become 4.
        if (index >= count)
            index = 0;
        else if (index < 0)
            index = count > 0 ? count - 1 : 0;
        if (const CXMLPresetFile* preset = PresetAt(index))
            path = preset->GetFilePath();
    }
    // An unreadable file leaves the current preset as it was, because LoadPresetFile changes
    // nothing before the file has been read.
    if (!path.empty())
        LoadPresetFile(path.c_str(), CXMLPresetFile::kDefaultContext, index);
    else
        SetCurrentPresetIndex(index);
}

void CPluginPresets::SetCurrentPresetIndex(std::int32_t index)
{
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        m_currentIndex = index;
        const std::int32_t factoryCount = m_factoryPresets.GetCount();
        std::int32_t bank = 0;
        // Without a list entry the name comes from the path. With an empty path, or an index
        // beyond both lists, the old name stays.
        if (index < 0)
        {
            if (!m_currentPath.IsEmpty())
                m_currentName =
                    Core::CCharString(CoreUtilities::GetFileNameWithoutExtension(m_currentPath.GetString()), true);
        }
        else if (index < factoryCount)
        {
            m_currentName = m_factoryPresets.GetStorage()[index].GetName();
        }
        else if (index - factoryCount < m_userPresets.GetCount())
        {
            m_currentName = m_userPresets.GetStorage()[index - factoryCount].GetName();
            // Counts the banks that start at or before the index. With starts 3, 5, 5, 6, index 5
            // gives bank 3: bank 2 is empty, and the preset belongs to the later of the two equal
            // starts. Factory presets and index -1 report bank 0.
            bank = static_cast<std::int32_t>(std::count_if(m_userBankStarts.begin(), m_userBankStarts.end(),
                                                           [index](std::int32_t start) { return start <= index; }));
        }
        m_programChange.SetBank(bank);
    }
    m_presetChanged.Notify();
}

void CPluginPresets::SelectPresetByBankAndProgram(std::int32_t bank, std::int32_t program)
{
    if (bank < 0 || program < 0)
        return;
    std::int32_t begin = 0;
    std::int32_t end = 0;
    {
        // Held over the rescan and the lookup, so the bank starts and counts come from the same
        // scan. The rescan lets user banks reflect the files now on disk.
        DataModel::ObjectLockGuard guard(&m_lock);
        if (bank != 0)
            RescanPresets();
        const std::int32_t factoryCount = m_factoryPresets.GetCount();
        const auto banks = static_cast<std::int32_t>(m_userBankStarts.size());
        if (bank == 0)
        {
            end = factoryCount;
        }
        else if (bank <= banks)
        {
            // A bank ends where the next begins, and the last one ends with the list. With starts
            // 3, 5, 5, 6 and 7 presets in total, bank 4 covers index 6 only and bank 2 covers
            // nothing. An unknown bank keeps the range 0 to 0.
            begin = m_userBankStarts[static_cast<std::size_t>(bank - 1)];
            end = bank < banks ? m_userBankStarts[static_cast<std::size_t>(bank)]
                               : factoryCount + m_userPresets.GetCount();
        }
    }
    // Programs beyond a bank's presets select nothing (and cannot overflow).
    if (program < end - begin)
        SelectPreset(begin + program);
}

void CPluginPresets::SyncCurrentPresetIndex()
{
    std::int32_t index = -1;
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        if (!m_currentPath.IsEmpty())
        {
            // The root tells which list to search: 0 for factory, 1 for user. A path under neither
            // keeps index -1.
            const StoredPresetPath stored =
                MakeStoredPresetPath(m_currentPath.GetString(), PresetFolders{m_factoryPath, m_userPath});
            const Presets* list = stored.root == 0 ? &m_factoryPresets : stored.root == 1 ? &m_userPresets : nullptr;
            for (std::int32_t i = 0; list != nullptr && i < list->GetCount(); ++i)
            {
                // The match is on the exact path text, so another spelling of the same file is not
                // found.
                if (std::strcmp(list->GetStorage()[i].GetFilePath(), m_currentPath.GetString()) == 0)
                {
                    index = stored.root == 1 ? i + m_factoryPresets.GetCount() : i;
                    break;
                }
            }
        }
    }
    SetCurrentPresetIndex(index);
}

bool CPluginPresets::LoadPresetFile(const char* path, const char* context)
{
    return LoadPresetFile(path, context, -1);
}

// The file is read before any lock is taken or member changed, so a failed read leaves the current
// preset alone.
bool CPluginPresets::LoadPresetFile(const char* path, const char* context, std::int32_t index)
{
    // A copy: the path may belong to a preset that a rescan during the state
    // read destroys.
    const std::string file = path != nullptr ? path : "";
    PresetDocument preset(context);
    if (file.empty() || !preset.document.LoadFile(file.c_str()))
        return false;
    bool read = false;
    {
        // The preset becomes current before the host reads its state, so code asking during the
        // read already sees the new one. m_lock is released by then, while m_stateLock keeps other
        // loads and saves out.
        DataModel::ObjectLockGuard state(&m_stateLock);
        {
            DataModel::ObjectLockGuard guard(&m_lock);
            m_currentPath = file.c_str();
            if (index < 0)
                SyncCurrentPresetIndex();
            else
                SetCurrentPresetIndex(index);
        }
        read = m_host.ReadPresetState(preset.document);
    }
    // A second notification: the first came with the index, before the state was read.
    m_presetChanged.Notify();
    return read;
}

// Name and path become current before the host writes its state, and they stay so even if the save
// fails.
bool CPluginPresets::SavePresetFile(const char* path, const char* context)
{
    const std::string file = path != nullptr ? path : "";
    bool saved = false;
    {
        DataModel::ObjectLockGuard state(&m_stateLock);
        {
            DataModel::ObjectLockGuard guard(&m_lock);
            m_currentName = Core::CCharString(CoreUtilities::GetFileNameWithoutExtension(file.c_str()), true);
            m_currentPath = file.c_str();
        }
        PresetDocument preset(context);
        // Each step runs only if the one before succeeded, so a failed state write or an empty
        // path never reaches SaveFile.
        saved = !m_presetsHoldState || m_host.WritePresetState(preset.document);
        saved = saved && !file.empty() && preset.document.SaveFile(file.c_str());
    }
    // Picks up a newly created file and derives the current index from the path set above.
    RescanPresets();
    m_presetChanged.Notify();
    return saved;
}

// Saves into the root of the user folder, where RescanPresets looks first, so the file becomes the
// default preset.
bool CPluginPresets::SaveDefaultPreset()
{
    return SavePresetFile(JoinPath(m_userPath, kDefaultPresetFile).c_str(), kInitContext);
}

bool CPluginPresets::ResetToDefaults()
{
    DataModel::ObjectLockGuard state(&m_stateLock);
    std::string path;
    std::int32_t index = -1;
    {
        DataModel::ObjectLockGuard guard(&m_lock);
        // Path and index are copied under the lock, because a rescan can destroy the preset once
        // the lock is released.
        if (m_defaultPreset != nullptr)
        {
            path = m_defaultPreset->GetFilePath();
            index = m_defaultPreset->GetIndex();
        }
    }
    if (!path.empty())
        LoadPresetFile(path.c_str(), kInitContext, index);
    else
        m_host.ResetToDefaultValues();
    return true;
}

// After the rescan the default falls back to a factory "Default", or to none, in which case
// ResetToDefaults uses the host's own default values.
void CPluginPresets::DeleteDefaultPreset()
{
    System::DeleteFile(JoinPath(m_userPath, kDefaultPresetFile).c_str());
    RescanPresets();
}

// The program change goes first, so the steps count from the preset it selected: a program that
// leads to index 4 followed by 2 steps ends at 6, if the lists reach that far.
void CPluginPresets::ApplyPendingChanges()
{
    std::int32_t bank = 0;
    std::int32_t program = 0;
    if (m_programChange.TakeProgramChange(bank, program))
        SelectPresetByBankAndProgram(bank, program);
    const std::int32_t steps = m_programChange.TakePresetSteps();
    if (steps != 0)
    {
        DataModel::ObjectLockGuard state(&m_stateLock);
        SelectPreset(GetCurrentPresetIndex() + steps);
    }
}

} // namespace Orvex::Audio::Plugin
