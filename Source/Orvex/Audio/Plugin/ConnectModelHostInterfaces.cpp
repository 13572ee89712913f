/*
 * Connects a target to a skin model's objects through a proxy factory that works with the model's
 * thread invoker. The factory counts its uses, one for the connecting call and one for each object
 * handed out, and deletes itself when the last use ends.
 */
#include "Orvex/Audio/Plugin/ConnectModelHostInterfaces.h"

#include "Orvex/Audio/Plugin/ConnectHostInterfaces.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/Objects/CNamedObjectsMTProxyFactory.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Audio::Plugin
{

namespace
{

// The model's proxy factory, alive while the connecting call runs or any
// object it made is out: a target may keep an object and give it back much
// later, through this factory.
class CSharedModelPreferences : public Runtime::INamedObjectsFactory
{
public:
    CSharedModelPreferences(const Runtime::IConstDynamicObjectsDictionary& objects, System::IThreadInvoker& invoker)
        : m_factory(objects, invoker)
    {
    }

    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) override
    {
        void* object = m_factory.CreateObject(name, interfaceGUID, updateInvoker);
        // Relaxed order is enough here, since the caller's existing use already keeps the factory
        // alive.
        if (object != nullptr)
            m_uses.fetch_add(1, std::memory_order_relaxed);
        return object;
    }
    bool DestroyObject(void* object, const char* interfaceGUID) override
    {
        // A refused destroy keeps its use. Release may delete this factory, so nothing after it
        // touches a member.
        const bool destroyed = m_factory.DestroyObject(object, interfaceGUID);
        if (destroyed && object != nullptr)
            Release();
        return destroyed;
    }
    Containers::IConstValueIterator<const char*>* GetNames() override { return m_factory.GetNames(); }

    // The connecting call's own use ends.
    void Release()
    {
        if (m_uses.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    // Private, so that only Release can end the object, which must therefore be created with new.
    ~CSharedModelPreferences() override = default;

    DataModel::Objects::CNamedObjectsMTProxyFactory m_factory;
    // Starts with the connecting call's use: two objects make 3, Release leaves 2, and the second
    // destroy deletes the factory.
    std::atomic<std::int32_t> m_uses{1};
};

} // namespace

void ConnectHostInterfaces(Runtime::IDynamicObject& target, const DataModel::IConstObjectInfo* metadataSource,
                           AppEngine::ISkinModel* model, const DSP::AudioInitParams* settings)
{
    System::IThreadInvoker* invoker = model != nullptr ? model->GetThreadInvoker() : nullptr;
    if (invoker == nullptr)
    {
        // The cast picks the overload that takes a factory, as a bare nullptr would fit both.
        ConnectHostInterfaces(target, metadataSource, static_cast<Runtime::INamedObjectsFactory*>(nullptr), settings);
        return;
    }
    // The const reference selects the const form of GetObjectsDictionary.
    const AppEngine::ISkinModel& objects = *model;
    auto* preferences = new CSharedModelPreferences(objects.GetObjectsDictionary(), *invoker);
    ConnectHostInterfaces(target, metadataSource, preferences, settings);
    preferences->Release();
}

} // namespace Orvex::Audio::Plugin
