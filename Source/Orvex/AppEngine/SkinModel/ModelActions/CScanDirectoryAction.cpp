/*
 * Walks folders, filters what it finds and fills collections with the names and paths. Execute
 * copies all inputs into a walk object, so the scan needs nothing from the action but its running
 * flag. Unthreaded, Execute then walks and applies in one go; threaded, RunWalk walks and posts a
 * CApply that brings the results back to the model's thread. Two things end outdated work:
 * clearing the running flag stops the scan, and a generation number makes a posted apply do
 * nothing. StopWalk must finish before anything the scan thread uses is changed.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CScanDirectoryAction.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/CFolderWalkGuard.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionObjects.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/System/CSortedDirectoryWalker.h"
#include "Orvex/System/IThreadInvoker.h"
#include "Platform/OS/FileSystem.h"

#include <algorithm>

namespace Orvex::AppEngine::ModelActions
{

namespace
{
constexpr int kSortByBaseName = 1;
constexpr const char* kAllTypes = "*.*";

// Takes ownership of the text and frees it with delete[] once the returned string holds a copy.
std::string TakePathText(char* text)
{
    const std::unique_ptr<char[]> owned(text);
    return owned.get();
}

} // namespace

// The results of one walk on their way to the model's thread; dropped there
// when the action has gone, was disconnected or has walked again since.
class CScanDirectoryAction::CApply : public Core::ICommand
{
public:
    CApply(std::shared_ptr<SApplyState> state, std::unique_ptr<SWalk> walk)
        : m_state(std::move(state)), m_walk(std::move(walk))
    {
    }

    // The shared state outlives the action, so it can be asked whether the action still exists. If
    // walk 4 is posted and walk 5 starts before it runs, latest is 5 and the results of walk 4 are
    // dropped.
    void Execute() override
    {
        if (m_state->action != nullptr && m_state->latest == m_walk->generation)
            m_state->action->Apply(*m_walk);
    }

private:
    std::shared_ptr<SApplyState> m_state;
    std::unique_ptr<SWalk> m_walk;
};

ICustomAction* CScanDirectoryAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CScanDirectoryAction(attributes);
}

// The thread is built on the address of m_walkCommand, so that member has to stay declared before
// m_thread.
CScanDirectoryAction::CScanDirectoryAction(const Containers::IConstNamedAttributes& attributes)
    : m_directoryStringId(GetAttributeText(attributes, "directory_string_id")),
      m_wildcardsStringId(GetAttributeText(attributes, "wildcards_string_id")),
      m_filesCollectionId(GetAttributeText(attributes, "files_collection_id")),
      m_foldersCollectionId(GetAttributeText(attributes, "dirs_collection_id")),
      m_wildcards(NormalizedPath(attributes.GetAttribute("wildcards"))),
      m_fileTypes(GetAttributeText(attributes, "file_types")),
      m_roots(SplitPathList(attributes.GetAttribute("root_path"))),
      m_recursive(IsExactlyTrue(attributes.GetAttribute("recursive"))),
      m_threaded(IsExactlyTrue(attributes.GetAttribute("threaded"))),
      m_keepExtensions(IsExactlyTrue(attributes.GetAttribute("file_extensions"))),
      m_applyState(std::make_shared<SApplyState>()), m_walkCommand(this, &CScanDirectoryAction::RunWalk),
      m_thread(&m_walkCommand, false, false)
{
    m_applyState->action = this;
}

// The scan thread is joined first, while the members it uses still exist. Clearing the action
// pointer then disarms an apply that is already posted.
CScanDirectoryAction::~CScanDirectoryAction()
{
    StopWalk();
    m_applyState->action = nullptr;
}

bool CScanDirectoryAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetListener();
    m_invoker = model.GetThreadInvoker();
    m_directoryString =
        GetOptionalModelObject<DataModel::IConstCaptureString>(model, m_directoryStringId, log, "string");
    m_wildcardsString =
        GetOptionalModelObject<DataModel::IConstCaptureString>(model, m_wildcardsStringId, log, "string");
    m_filesCollection = GetOptionalModelObject<DataModel::ICollection>(model, m_filesCollectionId, log, "collection");
    m_foldersCollection =
        GetOptionalModelObject<DataModel::ICollection>(model, m_foldersCollectionId, log, "collection");
    // For a collection that has an id but was not found, its item fields are requested by name,
    // such as "files[].name" for the id "files". The results are ignored and the collection
    // pointer stays null.
    for (const auto& [collection, id] : {std::make_pair(m_filesCollection, &m_filesCollectionId),
                                         std::make_pair(m_foldersCollection, &m_foldersCollectionId)})
    {
        if (collection != nullptr || id->empty())
            continue;
        for (const char* suffix : {"[].name", "[].path", "[].relative_path", "[].absolute_path"})
            model.GetObject((*id + suffix).c_str());
    }
    return m_filesCollection != nullptr;
}

// The flag is cleared before the wait so that the scan loops end early; otherwise the caller would
// sit through the full walk. m_threadStarted stays true after a walk finishes by itself, until the
// next call here.
void CScanDirectoryAction::StopWalk()
{
    m_running = false;
    if (m_threadStarted)
    {
        m_thread.Wait(-1);
        m_threadStarted = false;
    }
}

void CScanDirectoryAction::Disconnect()
{
    StopWalk();
    // Joining does not recall an apply that was already posted. Raising the number makes its
    // generation outdated.
    ++m_applyState->latest;
    m_directoryString = nullptr;
    m_wildcardsString = nullptr;
    m_filesCollection = nullptr;
    m_foldersCollection = nullptr;
    m_invoker = nullptr;
}

void CScanDirectoryAction::Execute()
{
    // A connected string replaces the wildcards from the attributes, and its last value is kept.
    if (m_wildcardsString != nullptr)
        m_wildcards = NormalizedPath(m_wildcardsString->GetValue());
    // File types are compared as literal strings, so "*.*" has to be removed to mean no filter.
    if (m_fileTypes == kAllTypes)
        m_fileTypes.clear();
    if (m_filesCollection == nullptr && m_foldersCollection == nullptr)
        return;
    // The old walk must be joined before the flag is set again, or it would see true and carry on.
    // It also still uses m_walk and m_walkInvoker, which are replaced below.
    StopWalk();
    m_running = true;

    auto walk = std::make_unique<SWalk>();
    walk->directory = m_directoryString != nullptr ? m_directoryString->GetValue() : "";
    // The roots are scanned when there is no directory string, or when it is empty and roots
    // exist. An empty string without roots goes down the single folder path instead.
    walk->useRoots = m_directoryString == nullptr || (walk->directory.empty() && !m_roots.empty());
    walk->roots = m_roots;
    walk->wildcards = SplitList(m_wildcards.c_str(), false);
    walk->fileTypes = SplitList(m_fileTypes.c_str(), false);
    walk->recursive = m_recursive;
    walk->listFiles = m_filesCollection != nullptr;
    // When both ids name the same collection, files and folders share one list in walk order.
    walk->sameList = walk->listFiles && m_foldersCollection == m_filesCollection;
    walk->listFolders = m_foldersCollection != nullptr || !walk->listFiles;
    walk->generation = ++m_applyState->latest;

    if (m_threaded && m_invoker != nullptr)
    {
        m_walk = std::move(walk);
        m_walkInvoker = m_invoker;
        m_threadStarted = m_thread.Start(-1.0f);
        if (!m_threadStarted)
            m_walk.reset();
        // The flag stays set here because the thread is still scanning; results arrive later
        // through CApply.
        return;
    }
    Walk(*walk);
    if (m_running)
        Apply(*walk);
    m_running = false;
}

// The scan thread's body: touches only its walk and the running flag.
void CScanDirectoryAction::RunWalk()
{
    std::unique_ptr<SWalk> walk = std::move(m_walk);
    if (walk == nullptr)
        return;
    Walk(*walk);
    // A stop that comes after this test is still handled, because the posted apply then finds a
    // newer generation or no action.
    if (!m_running)
        return;
    m_walkInvoker->InvokeAsync(new CApply(m_applyState, std::move(walk)), true);
}

void CScanDirectoryAction::Walk(SWalk& walk) const
{
    CFolderWalkGuard guard;
    if (walk.useRoots)
    {
        for (const std::string& root : walk.roots)
            ScanFolder(walk, root, std::string(), guard);
    }
    else
    {
        std::string folder = NormalizedPath(walk.directory.c_str());
        // A relative folder is tried under each root, and the first existing match wins: "kits"
        // with roots "/a" and "/b" becomes "/b/kits" if only that exists. Without a match it is
        // scanned as given.
        if (!CoreUtilities::IsAbsolutePath(folder.c_str()))
        {
            for (const std::string& root : walk.roots)
            {
                const std::string candidate = NormalizedPath(JoinPath(root, folder).c_str());
                if (Platform::OS::PathExists(candidate.c_str()))
                {
                    folder = candidate;
                    break;
                }
            }
        }
        ScanFolder(walk, folder, std::string(), guard);
    }
    // A stopped walk has only part of the entries, so they are discarded.
    if (!m_running)
    {
        walk.files.clear();
        walk.folders.clear();
    }
}

// Entries are added depth first, a folder before its contents. The guard is shared by the whole
// walk, across all roots, and a folder it refuses is skipped with everything below it.
void CScanDirectoryAction::ScanFolder(SWalk& walk, const std::string& root, const std::string& relativeFolder,
                                      CFolderWalkGuard& guard) const
{
    const std::string folder = JoinPath(root, relativeFolder);
    if (!guard.Enter(folder))
        return;
    std::vector<SEntry>* files = walk.listFiles ? &walk.files : nullptr;
    std::vector<SEntry>* folders = walk.sameList ? files : (walk.listFolders ? &walk.folders : nullptr);

    System::CSortedDirectoryWalker walker(folder.c_str(), kSortByBaseName);
    for (walker.First(); !walker.IsDone() && m_running; walker.Next())
    {
        const std::string name = walker.GetValue();
        // Following these would lead back into the same folder or up to its parent.
        if (name == "." || name == "..")
            continue;
        const EWalkEntry kind = ClassifyWalkEntry(JoinPath(folder, name), walker.IsFolder(), walker.IsSymbolicLink());
        if (kind == EWalkEntry::kSkip)
            continue;
        if (kind == EWalkEntry::kFolder || files == nullptr)
        {
            const std::string relative = JoinPath(relativeFolder, name);
            if (folders != nullptr && (walk.wildcards.empty() || MatchesAnyPattern(relative.c_str(), walk.wildcards)))
                folders->push_back({root, relativeFolder, name});
            // Descending does not depend on the wildcards, so a folder that fails to match can
            // still supply matching files.
            if (walk.recursive && kind == EWalkEntry::kFolder)
                ScanFolder(walk, root, relative, guard);
            continue;
        }
        // Wildcards are matched against the path below the scanned root, such as "Drums/Kick.wav",
        // and not against the name alone.
        const std::string relative = NormalizedPath(JoinPath(relativeFolder, name).c_str());
        if (!walk.wildcards.empty() && !MatchesAnyPattern(relative.c_str(), walk.wildcards))
            continue;
        if (!walk.fileTypes.empty())
        {
            const std::string type = "*" + TakePathText(CoreUtilities::GetFileExtension(name.c_str()));
            // The type must equal a whole list entry, so it is not treated as a pattern.
            if (std::find(walk.fileTypes.begin(), walk.fileTypes.end(), type) == walk.fileTypes.end())
                continue;
        }
        files->push_back({root, relativeFolder, name});
    }
}

void CScanDirectoryAction::Apply(SWalk& walk)
{
    // A shared collection is left to the files step, whose list already holds the folders too.
    if (m_foldersCollection != nullptr && m_foldersCollection != m_filesCollection)
    {
        m_foldersCollection->SetCount(static_cast<int>(walk.folders.size()));
        for (std::size_t i = 0; i < walk.folders.size(); ++i)
            SetItem(*m_foldersCollection, static_cast<int>(i), walk.folders[i]);
        walk.folders.clear();
    }
    if (m_filesCollection != nullptr)
    {
        // Setting the count first also removes items left from an earlier, longer result; an empty
        // walk empties the collection.
        m_filesCollection->SetCount(static_cast<int>(walk.files.size()));
        for (std::size_t i = 0; i < walk.files.size(); ++i)
            SetItem(*m_filesCollection, static_cast<int>(i), walk.files[i]);
        walk.files.clear();
    }
}

void CScanDirectoryAction::SetItem(DataModel::ICollection& collection, int index, const SEntry& entry) const
{
    if (index >= collection.GetCount())
        collection.SetCount(index + 1);
    // A collection clamped by its maximum has fewer items than entries.
    DataModel::ICollectionItem* item = collection.GetItem(index);
    if (item == nullptr)
        return;
    const std::string name =
        m_keepExtensions ? entry.name : TakePathText(CoreUtilities::RemoveExtension(entry.name.c_str()));
    // Only "name" can lose its extension; the three paths keep it.
    const std::string relative = JoinPath(entry.relativeFolder, entry.name);
    const std::string absolute =
        NormalizedPath(JoinPath(JoinPath(entry.root, entry.relativeFolder), entry.name).c_str());
    Core::CCharString path(absolute.c_str());
    // "path" is relative to the first root that accepts it and stays absolute if none does, while
    // "relative_path" starts at the scanned folder. With root "/lib" and directory "Drums", the
    // file gives "Drums/Kick.wav" and "Kick.wav".
    for (const std::string& root : m_roots)
    {
        if (CoreUtilities::MakeRelativePath(path, root.c_str()))
            break;
    }
    SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "name"), name.c_str());
    SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "relative_path"), relative.c_str());
    SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "path"), path.GetString());
    SetCaptured(GetItemObject<DataModel::ICaptureString>(item, "absolute_path"), absolute.c_str());
}

} // namespace Orvex::AppEngine::ModelActions
