#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/System/CCommandThread.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::DataModel
{
class ICollection;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::AppEngine::ModelActions
{

class CFolderWalkGuard;

// "ScanDirectory": lists the files and folders under a folder (or the root
// folders) into collection items ("name", "path", "relative_path",
// "absolute_path"). Threaded, the walk runs on the action's own thread and
// its results come back through the model's invoker; the model, its
// collections and strings are only ever touched on the model's thread.
// Execute, Connect, Disconnect and destruction belong to the model's thread.
class CScanDirectoryAction : public CBaseCustomAction
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);

    explicit CScanDirectoryAction(const Containers::IConstNamedAttributes& attributes);
    // Stops and joins a walk in progress; a pending apply then does nothing.
    ~CScanDirectoryAction() override;

    // Stops a walk in progress and waits for it, then walks again.
    void Execute() override;
    // True when the files collection was found.
    bool Connect(IAppModelConnect& model) override;
    // Stops and joins the walk; a pending apply does nothing.
    void Disconnect() override;

    struct SEntry
    {
        std::string root;
        std::string relativeFolder;
        std::string name;
    };

    // What one walk reads (a copy taken on the model's thread) and what it
    // finds; the walk owns it, then hands it to its apply.
    struct SWalk
    {
        std::string directory;
        bool useRoots = true;
        std::vector<std::string> roots;
        std::vector<std::string> wildcards;
        std::vector<std::string> fileTypes;
        bool recursive = false;
        bool listFiles = false;
        bool listFolders = false;
        bool sameList = false;
        std::uint64_t generation = 0;
        std::vector<SEntry> files;
        std::vector<SEntry> folders;
    };

    // Shared by the action and its pending applies, read and written on the
    // model's thread only.
    struct SApplyState
    {
        CScanDirectoryAction* action = nullptr;
        std::uint64_t latest = 0;
    };

private:
    class CApply;

    void StopWalk();
    void RunWalk();
    void Walk(SWalk& walk) const;
    void ScanFolder(SWalk& walk, const std::string& root, const std::string& relativeFolder,
                    CFolderWalkGuard& guard) const;
    void Apply(SWalk& walk);
    void SetItem(DataModel::ICollection& collection, int index, const SEntry& entry) const;

    std::string m_directoryStringId;
    std::string m_wildcardsStringId;
    std::string m_filesCollectionId;
    std::string m_foldersCollectionId;
    std::string m_wildcards;
    std::string m_fileTypes;
    std::vector<std::string> m_roots;
    bool m_recursive;
    bool m_threaded;
    bool m_keepExtensions;

    DataModel::IConstCaptureString* m_directoryString = nullptr;
    DataModel::IConstCaptureString* m_wildcardsString = nullptr;
    DataModel::ICollection* m_filesCollection = nullptr;
    DataModel::ICollection* m_foldersCollection = nullptr;
    System::IThreadInvoker* m_invoker = nullptr;

    std::atomic<bool> m_running{false};
    std::shared_ptr<SApplyState> m_applyState;
    // The walk the scan thread runs: set before it starts, taken by it.
    std::unique_ptr<SWalk> m_walk;
    System::IThreadInvoker* m_walkInvoker = nullptr;
    Core::TCommand<CScanDirectoryAction> m_walkCommand;
    System::CCommandThread m_thread;
    bool m_threadStarted = false;
};

} // namespace Orvex::AppEngine::ModelActions
