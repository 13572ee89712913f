/*
 * Loads, shares and releases the three models of a plug-in instance and moves the main model's
 * state to and from streams. SetConnections drives the loading: it copies the connections, then
 * loads global, shared and main in that order, because the main model's load is handed the other
 * two. The main model belongs to one instance, while shared and global models sit in a
 * process-wide table with a use count. Work on the table and the models goes through
 * RunOnModelThread, so the table needs no lock of its own. Changes in the main and shared models
 * are passed on through this object's own events.
 */
#include "Orvex/Audio/Plugin/CAudioPluginModel.h"

#include "Orvex/Audio/Plugin/CGlobalModelAutoLoadSaveUtility.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/PluginFileNames.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/Serialization/CEmptyDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/FilesAndFolders.h"

#include <map>
#include <memory>
#include <string>

namespace Orvex::Audio::Plugin
{

using Core::CCharString;

namespace
{
constexpr const char* kDefaultModelName = "model";

// The shared and global models of the process, by file path. Used only on
// the model thread.
struct CModelEntry
{
    // Number of instances holding the model. Two instances on one path take it to 1 and 2; their
    // releases take it to 1 and 0, and at 0 the entry is erased together with its model.
    std::int32_t count = 0;
    std::unique_ptr<ISkinModel> model;
};

std::map<std::string, CModelEntry>& GetModelTable()
{
    static std::map<std::string, CModelEntry> table;
    return table;
}

// Keeps a reference to the work, not a copy, so the function must outlive the command.
// RunOnModelThread meets this by waiting for the call to finish.
class CFunctionCommand : public Core::ICommand
{
public:
    explicit CFunctionCommand(const std::function<void()>& work) : m_work(work) {}
    void Execute() override { m_work(); }

private:
    const std::function<void()>& m_work;
};

// An empty path means that no such model is configured. The load methods treat that and a missing
// file alike: they return quietly without a model.
bool IsUsableFile(const CCharString& path)
{
    return path.GetString()[0] != '\0' && System::FileExists(path.GetString());
}

// Messages of other levels do not make a load fail.
bool HasError(const CoreUtilities::CMemMessageLog& log)
{
    return log.CountMessages(Core::IMessageLog::kError) > 0;
}
} // namespace

CAudioPluginModel::CAudioPluginModel(IPluginModelLoader& loader, ModelHook hook)
    : m_changedCommand(this, &CAudioPluginModel::ForwardChanged),
      m_captureCommand(this, &CAudioPluginModel::ForwardCapture),
      m_enabledCommand(this, &CAudioPluginModel::ForwardEnabled), m_hook(hook), m_loader(loader)
{
}

CAudioPluginModel::~CAudioPluginModel()
{
    // Without a thread instance nothing was ever loaded, and unloading must not start a thread
    // just for that. The thread is released last because the unload steps still run on it.
    if (m_modelThreadInstance != nullptr)
    {
        UnloadModel();
        UnloadSharedModel();
        UnloadGlobalModel();
    }
    m_modelThread.Release();
}

void CAudioPluginModel::RunOnModelThread(const std::function<void()>& work) const
{
    System::CMessageLoopThread* thread = m_modelThreadInstance.load();
    // The first use fetches the thread and stores it before the work runs, so code inside the work
    // can dereference m_modelThreadInstance without a check.
    if (thread == nullptr)
    {
        thread = m_modelThread.Get();
        m_modelThreadInstance.store(thread);
    }
    CFunctionCommand command(work);
    thread->Invoke(&command, false);
}

void CAudioPluginModel::GetModelFile(CCharString& path) const
{
    path = m_connections.dataPaths != nullptr ? m_connections.dataPaths->GetModelFilePath() : "";
}

void CAudioPluginModel::GetSharedModelFile(CCharString& path) const
{
    path = m_connections.dataPaths != nullptr ? m_connections.dataPaths->GetSharedModelFilePath() : "";
}

void CAudioPluginModel::GetGlobalModelFile(CCharString& path) const
{
    path = m_connections.dataPaths != nullptr ? m_connections.dataPaths->GetGlobalModelFilePath() : "";
}

void CAudioPluginModel::SetConnections(const CPluginModelConnections* connections)
{
    if (connections == nullptr)
    {
        if (m_modelThreadInstance != nullptr)
        {
            // The main model goes first: it was loaded with pointers to the shared and global
            // models, which must not disappear under it.
            UnloadModel();
            UnloadSharedModel();
            UnloadGlobalModel();
        }
        m_connections = CPluginModelConnections();
        // Assigning null empties the record, so it keeps no pointers into the connections that are
        // going away.
        m_record.Assign(nullptr);
        return;
    }
    m_connections = *connections;
    // The loaded objects keep the record: they get the model's own copy, which
    // lives as long as they do.
    m_record.Assign(connections->record);
    m_connections.record = &m_record;
    // The order matters: LoadModel passes m_sharedModel and m_globalModel to the loader, and
    // either is null if its file is absent or failed to load. The first two calls do nothing when
    // their model is already held, so an instance counts only once in the table.
    LoadGlobalModel();
    LoadSharedModel();
    LoadModel();
}

void CAudioPluginModel::UnloadLocalModels()
{
    UnloadModel();
    UnloadSharedModel();
}

// Must run on the model thread. Each non-null result adds one use that ReleaseTableModel has to
// give back with the same path; a null result adds none.
ISkinModel* CAudioPluginModel::AcquireTableModel(const char* path)
{
    auto& table = GetModelTable();
    auto found = table.find(path);
    if (found != table.end())
    {
        ++found->second.count;
        return found->second.model.get();
    }
    std::unique_ptr<ISkinModel> model(m_loader.CreateModel(*m_modelThreadInstance.load(), nullptr));
    if (!model)
        return nullptr;
    CoreUtilities::CMemMessageLog log;
    // The log lives on this stack frame and the model may live much longer, so it is detached
    // again before any return.
    model->SetMessageLog(&log);
    m_loader.LoadModelFile(path, *model, &log, m_hook);
    model->SetMessageLog(nullptr);
    if (HasError(log))
        return nullptr;
    // The entry is made only after a load without errors. A failed file leaves no trace in the
    // table, and the next request tries it again.
    CModelEntry& entry = table[path];
    entry.count = 1;
    entry.model = std::move(model);
    return entry.model.get();
}

void CAudioPluginModel::ReleaseTableModel(const CCharString& path)
{
    auto& table = GetModelTable();
    auto found = table.find(path.GetString());
    // The count drops before the test, so the last holder's release takes it from 1 to 0 and
    // erases the entry, which deletes the model. An unknown path is ignored.
    if (found != table.end() && --found->second.count <= 0)
        table.erase(found);
}

void CAudioPluginModel::LoadGlobalModel()
{
    CCharString path;
    GetGlobalModelFile(path);
    if (m_globalModel != nullptr || !IsUsableFile(path))
        return;
    RunOnModelThread([&] {
        m_globalModel = AcquireTableModel(path.GetString());
        if (m_globalModel == nullptr)
            return;
        // True just for the instance whose request created the table entry: a second instance on
        // the same file sees a count of 2. This gives the shared object one auto load and save
        // helper instead of one per instance.
        const bool isNew = m_globalModelPath.GetString()[0] == '\0' && GetModelTable()[path.GetString()].count == 1;
        m_globalModelPath = path;
        const char* folder = m_connections.dataPaths->GetUserSettingsPath();
        // Without a usable settings folder the global model still works, but its values are not
        // persisted.
        if (!isNew || folder == nullptr || folder[0] == '\0' || !System::CreateFolder(folder))
            return;
        // The model's name becomes a file name: one that would leave the
        // settings folder is replaced by the model file's own name.
        CCharString objectName(AsSingleFileName(m_globalModel->GetName()));
        if (objectName.GetString()[0] == '\0')
            objectName = CCharString(CoreUtilities::GetFileName(path.GetString()), true);
        // With the folder "settings" and the object name "Global", the file is "Global.xml" inside
        // "settings".
        CCharString file(folder);
        CoreUtilities::AppendPathComponent(file, (std::string(objectName.GetString()) + ".xml").c_str());
        m_globalModel->AddOwnedObject(
            new CGlobalModelAutoLoadSaveUtility(*m_globalModel, file.GetString(), objectName.GetString()));
    });
}

void CAudioPluginModel::LoadSharedModel()
{
    CCharString path;
    GetSharedModelFile(path);
    if (m_sharedModel != nullptr || !IsUsableFile(path))
        return;
    RunOnModelThread([&] {
        m_sharedModel = AcquireTableModel(path.GetString());
        if (m_sharedModel == nullptr)
            return;
        m_sharedModelPath = path;
        // Every instance connects its own commands to the common model, so one change reaches the
        // events of all instances that hold it.
        m_sharedModel->GetPersistentChangeEvent().Connect(m_changedCommand);
        m_sharedModel->GetFlaggedPersistentChangeEvent().Connect(m_captureCommand);
    });
}

void CAudioPluginModel::LoadModel()
{
    // The old model goes before the new path is examined, so an unusable path or a failed load
    // leaves no main model at all.
    UnloadModel();
    CCharString path;
    GetModelFile(path);
    if (!IsUsableFile(path))
        return;
    RunOnModelThread([&] {
        std::unique_ptr<ISkinModel> model(
            m_loader.CreateModel(*m_modelThreadInstance.load(), m_connections.initFactory));
        if (!model)
            return;
        CoreUtilities::CMemMessageLog log;
        model->SetMessageLog(&log);
        m_loader.LoadPluginModel(path.GetString(), *model, static_cast<const IPluginGUIConnections*>(&m_record), &log,
                                 &m_changedCommand, &m_captureCommand, m_sharedModel, m_globalModel, m_hook);
        model->SetMessageLog(nullptr);
        if (HasError(log))
            return;
        // Ownership passes to the raw member only after an error-free load. On the earlier returns
        // the unique_ptr deletes the half-loaded model and m_model stays null.
        m_model = model.release();
        m_modelPath = path;
        m_model->GetFlaggedPersistentChangeEvent().Connect(m_captureCommand);
        m_model->GetPersistentChangeEvent().Connect(m_changedCommand);
        m_model->GetEnabledChangedEvent().Connect(m_enabledCommand);
    });
}

void CAudioPluginModel::UnloadModel()
{
    if (m_model == nullptr)
        return;
    RunOnModelThread([&] {
        // The commands are members of this object and are disconnected before the delete, so the
        // dying model cannot notify through them.
        m_model->GetFlaggedPersistentChangeEvent().DisconnectAll(&m_captureCommand);
        m_model->GetPersistentChangeEvent().DisconnectAll(&m_changedCommand);
        m_model->GetEnabledChangedEvent().DisconnectAll(&m_enabledCommand);
        delete m_model;
        m_model = nullptr;
        m_modelPath = "";
    });
}

void CAudioPluginModel::UnloadSharedModel()
{
    if (m_sharedModel == nullptr)
        return;
    RunOnModelThread([&] {
        // Other instances may keep this model alive, so only this instance's commands are taken
        // off. Left connected, they would dangle once this object is gone.
        m_sharedModel->GetPersistentChangeEvent().DisconnectAll(&m_changedCommand);
        m_sharedModel->GetFlaggedPersistentChangeEvent().DisconnectAll(&m_captureCommand);
        // The pointer is cleared before the release, which may delete the model. The path is
        // cleared after it, since it is the key to the table entry.
        m_sharedModel = nullptr;
        ReleaseTableModel(m_sharedModelPath);
        m_sharedModelPath = "";
    });
}

void CAudioPluginModel::UnloadGlobalModel()
{
    if (m_globalModel == nullptr)
        return;
    RunOnModelThread([&] {
        // No commands were connected to the global model, so there is nothing to disconnect.
        // Clearing the path also lets a later load count as new again.
        m_globalModel = nullptr;
        ReleaseTableModel(m_globalModelPath);
        m_globalModelPath = "";
    });
}

// The main model comes and goes on the model thread: it is looked at there.
// Without a model thread there has never been a model.
bool CAudioPluginModel::IsEnabled() const
{
    // An instance without a main model reports itself as enabled.
    bool enabled = true;
    if (m_modelThreadInstance.load() != nullptr)
        RunOnModelThread([&] { enabled = m_model == nullptr || m_model->IsEnabled(); });
    return enabled;
}

// Without a main model the request is dropped; it is not remembered for a model loaded later.
void CAudioPluginModel::SetEnabled(bool enabled)
{
    if (m_modelThreadInstance.load() == nullptr)
        return;
    RunOnModelThread([&] {
        if (m_model != nullptr)
            m_model->SetEnabled(enabled);
    });
}

// Requires a loaded main model and must run on the model thread; the two state methods below check
// for the model first. Both use this name, so a state is found again only while the name stays the
// same.
const char* CAudioPluginModel::GetModelName() const
{
    const char* name = m_model->GetName();
    return name != nullptr && name[0] != '\0' ? name : kDefaultModelName;
}

bool CAudioPluginModel::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Having no model is not an error: nothing is written and the result is still true.
    if (m_modelThreadInstance.load() == nullptr)
        return true;
    RunOnModelThread([&] {
        if (m_model != nullptr)
            stream.WriteObject(GetModelName(), *m_model);
    });
    return true;
}

bool CAudioPluginModel::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    if (m_modelThreadInstance.load() == nullptr)
        return true;
    RunOnModelThread([&] {
        // Three cases end here: no model, a successful read, and a partial stream that lacks the
        // object, which leaves the current values alone. Only a complete stream without readable
        // values goes on to the reset.
        if (m_model == nullptr || stream.ReadObject(GetModelName(), *m_model) || stream.IsIncremental())
            return;
        // Without its values in a complete state, every model value goes
        // back to its default.
        const Serialization::CEmptyDataObject empty(stream.GetAttributes(), stream.IsIncremental());
        m_model->DeSerializeFrom(empty);
    });
    return true;
}

} // namespace Orvex::Audio::Plugin
