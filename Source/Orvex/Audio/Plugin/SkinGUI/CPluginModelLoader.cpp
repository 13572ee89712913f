/*
 * Makes skin models and fills them from files by calling the AppEngine loaders. Each load first
 * puts the caller's hook in a thread-local slot and picks a log, then passes both on. When plug-in
 * connections are given, an adapter lets the loader ask for the plug-in's constants and objects.
 * Hook slot, own log and adapter live on the stack of the call, so they serve the loader until it
 * returns and no longer.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CPluginModelLoader.h"

#include "Orvex/AppEngine/IPluginModelObjects.h"
#include "Orvex/AppEngine/ModelFactory/ModelFileLoaders.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Audio/Plugin/IPluginGUIConnections.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginSkinObjects.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/System/CMessageLoop.h"

namespace Orvex::Audio::Plugin
{

namespace
{

// The loaders' hook takes the factory as its own type: the caller's hook,
// which takes it untyped, is handed on through the loading thread.
thread_local ModelHook t_hook = nullptr;

// Has the signature the loaders expect and reads the hook from the slot of the thread it runs on.
// On another thread that slot is null and the call does nothing.
void ForwardHook(AppEngine::ICustomAppModel* factory, const char* path)
{
    if (t_hook != nullptr)
        t_hook(factory, path);
}

class CScopedHook
{
public:
    // Keeping the previous hook lets loads nest: if a hook starts another load on the same thread,
    // the inner call puts the outer hook back when it ends.
    explicit CScopedHook(ModelHook hook) : m_previous(t_hook) { t_hook = hook; }
    ~CScopedHook() { t_hook = m_previous; }
    CScopedHook(const CScopedHook&) = delete;
    CScopedHook& operator=(const CScopedHook&) = delete;

    // Without a hook the loader gets null, not a forwarder that has nothing to call.
    AppEngine::ModelFileHook Get() const { return t_hook != nullptr ? &ForwardHook : nullptr; }

private:
    ModelHook m_previous;
};

// The parser reports to a log it is given: without the caller's, the
// messages go to one of the call's own.
class CLogOrOwn
{
public:
    // m_log may point at m_own within the same object, so the object has to stay where it was
    // made.
    explicit CLogOrOwn(Core::IMessageLog* log) : m_log(log != nullptr ? log : &m_own) {}
    Core::IMessageLog* Get() const { return m_log; }

private:
    CoreUtilities::CMemMessageLog m_own;
    Core::IMessageLog* m_log;
};

// The plug-in as the model file loader sees it.
class CPluginModelObjects : public AppEngine::IPluginModelObjects
{
public:
    explicit CPluginModelObjects(const IPluginGUIConnections& connections) : m_connections(connections) {}

    void DefinePluginConstants(Containers::INamedAttributes& constants) override
    {
        // The qualifier reaches the free function; the bare name would find this member instead.
        Plugin::DefinePluginConstants(m_connections, constants);
    }
    void RegisterPluginObjects(AppEngine::ISkinModel& model, AppEngine::ISkinModelExposure* filter,
                               Core::ICommand* audioChanged, Core::ICommand* midiChanged) override
    {
        Plugin::RegisterPluginObjects(m_connections, model, filter, audioChanged, midiChanged, nullptr, nullptr,
                                      false);
    }

private:
    const IPluginGUIConnections& m_connections;
};

} // namespace

ISkinModel* CPluginModelLoader::CreateModel(System::CMessageLoop& loop,
                                            DataModel::Objects::ICustomPropertyInitFactory* initFactory)
{
    // The loader keeps no pointer to the new model, so its lifetime is up to the caller.
    return new AppEngine::CSkinModel(&loop, &loop, initFactory);
}

bool CPluginModelLoader::LoadModelFile(const char* path, ISkinModel& model, Core::IMessageLog* log, ModelHook hook)
{
    const CScopedHook scoped(hook);
    const CLogOrOwn reports(log);
    return AppEngine::LoadModelFile(path, &model, reports.Get(), scoped.Get());
}

bool CPluginModelLoader::LoadPluginModel(const char* path, ISkinModel& model, const void* connections,
                                         Core::IMessageLog* log, Core::ICommand* changedCommand,
                                         Core::ICommand* captureCommand, ISkinModel* sharedModel,
                                         ISkinModel* globalModel, ModelHook hook)
{
    const CScopedHook scoped(hook);
    const CLogOrOwn reports(log);
    if (connections == nullptr)
        return AppEngine::LoadPluginModel(path, &model, nullptr, reports.Get(), changedCommand, captureCommand,
                                          sharedModel, globalModel, scoped.Get());
    // The cast from void is right only if the caller converted a pointer to IPluginGUIConnections
    // itself; the address of a derived object can differ from that of its base.
    CPluginModelObjects objects(*static_cast<const IPluginGUIConnections*>(connections));
    return AppEngine::LoadPluginModel(path, &model, &objects, reports.Get(), changedCommand, captureCommand,
                                      sharedModel, globalModel, scoped.Get());
}

} // namespace Orvex::Audio::Plugin
