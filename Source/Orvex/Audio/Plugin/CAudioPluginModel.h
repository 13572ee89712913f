#pragma once

#include "Orvex/Audio/Plugin/CGUIConnections.h"
#include "Orvex/Audio/Plugin/IAudioPluginModel.h"
#include "Orvex/Audio/Plugin/IPluginModelLoader.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TSingletonInstance.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/CMessageLoopThread.h"

#include <atomic>
#include <functional>

namespace Orvex::Audio::Plugin
{
class IAudioPluginDataPath;

// What the plug-in internals hand the plug-in model: where the model files
// are, the custom-property initialisation factory for the main model's
// dynamic objects, and their connections record, which the model copies and
// hands its copy to the loader.
struct CPluginModelConnections
{
    const IAudioPluginDataPath* dataPaths = nullptr;
    DataModel::Objects::ICustomPropertyInitFactory* initFactory = nullptr;
    const IPluginGUIConnections* record = nullptr;
};

// Loads and owns the markup models of one plug-in instance: model.model (its
// own), shared.model and global.model (one per file and process, shared by
// every instance). Every operation on the models runs on one process-wide
// model thread, synchronously: the caller goes on when the work is done. The
// state, IsEnabled and SetEnabled may be called from any thread, also while
// another one loads or unloads the models: they look at the main model on
// the model thread.
// The global model's values persist in the user settings folder.
class CAudioPluginModel : public virtual IAudioPluginModel, public virtual Serialization::ISerializable
{
public:
    // loader: not owned, outlives the model. hook may be null.
    CAudioPluginModel(IPluginModelLoader& loader, ModelHook hook);
    ~CAudioPluginModel() override;
    CAudioPluginModel(const CAudioPluginModel&) = delete;
    CAudioPluginModel& operator=(const CAudioPluginModel&) = delete;

    // Each fills the path, empty without data paths.
    virtual void GetModelFile(Core::CCharString& path) const;
    virtual void GetSharedModelFile(Core::CCharString& path) const;
    virtual void GetGlobalModelFile(Core::CCharString& path) const;

    // With connections: loads the global, shared and main models (the main
    // model again when it was loaded). Null unloads all three.
    void SetConnections(const CPluginModelConnections* connections);
    // The model's copy of the instance's connections record (empty without
    // connections).
    const CGUIConnections& GetConnectionsRecord() const { return m_record; }
    // Unloads the main and the shared model; the global model stays.
    void UnloadLocalModels();

    const ISkinModel* GetModel() const override { return m_model; }
    ISkinModel* GetModel() override { return m_model; }
    const ISkinModel* GetSharedModel() const override { return m_sharedModel; }
    ISkinModel* GetSharedModel() override { return m_sharedModel; }
    const ISkinModel* GetGlobalModel() const override { return m_globalModel; }
    ISkinModel* GetGlobalModel() override { return m_globalModel; }
    Core::IEventProvider& GetModelChangedEvent() override { return m_modelChanged; }
    Core::IEventProvider& GetModelCaptureEvent() override { return m_modelCapture; }
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChanged; }
    void SetEnabled(bool enabled) override;

    // The main model's state under its name ("model" when it has none).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // The thread every model operation runs on (null before first use).
    System::CMessageLoopThread* GetModelThread() const { return m_modelThreadInstance.load(); }

private:
    void RunOnModelThread(const std::function<void()>& work) const;
    void LoadGlobalModel();
    void LoadSharedModel();
    void LoadModel();
    void UnloadModel();
    void UnloadSharedModel();
    void UnloadGlobalModel();
    // Finds the path in the process table or loads it (nothing on an error).
    ISkinModel* AcquireTableModel(const char* path);
    void ReleaseTableModel(const Core::CCharString& path);
    void ForwardChanged() { m_modelChanged.Notify(); }
    void ForwardCapture() { m_modelCapture.Notify(); }
    void ForwardEnabled() { m_enabledChanged.Notify(); }
    const char* GetModelName() const;

    ISkinModel* m_model = nullptr;
    ISkinModel* m_sharedModel = nullptr;
    ISkinModel* m_globalModel = nullptr;
    CPluginModelConnections m_connections;
    CGUIConnections m_record;
    mutable Core::TSingletonInstance<System::CMessageLoopThread, CAudioPluginModel, System::CCriticalSection>
        m_modelThread;
    // Set by the first use, from whichever thread.
    mutable std::atomic<System::CMessageLoopThread*> m_modelThreadInstance{nullptr};
    Core::CCharString m_modelPath;
    Core::CCharString m_sharedModelPath;
    Core::CCharString m_globalModelPath;
    System::CMTEventProvider m_modelChanged;
    Core::TCommand<CAudioPluginModel> m_changedCommand;
    System::CMTEventProvider m_modelCapture;
    Core::TCommand<CAudioPluginModel> m_captureCommand;
    mutable System::CMTEventProvider m_enabledChanged;
    Core::TCommand<CAudioPluginModel> m_enabledCommand;
    ModelHook m_hook;
    IPluginModelLoader& m_loader;
};

} // namespace Orvex::Audio::Plugin
