/*
 * Makes the objects of one skin model available in another, and connects commands to the change
 * events found in a description's metadata. The exposing functions walk a source dictionary
 * through ForEachEntry and ask their filters about the full id. They then register either the
 * object itself, through AddByReference, or a new proxy chosen from kProxyRows. A failed
 * registration is remembered in the result but does not stop the walk. Watch does the work of both
 * metadata functions, calling itself for nested descriptions and handing the watches it makes to
 * the owner model.
 */
#include "Orvex/DataModelProxies/ModelObjectsExposure.h"

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/IIterator.h"
#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/CoreUtilities/CCallbackHelper.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/Objects/CConstActionMTProxy.h"
#include "Orvex/DataModel/Objects/CNamedObjectsMTProxyFactory.h"
#include "Orvex/DataModelProxies/CaptureProxyKinds.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

using NamesIterator = Containers::IConstValueIterator<const char*>;
using ObjectsIterator = Containers::IIterator<Runtime::IDynamicObject>;

// Prefix "Lamp" and id "Power" give "Lamp.Power"; a null or empty prefix gives just "Power",
// without a leading dot. A null id counts as empty text, because building a std::string from a
// null pointer is undefined.
std::string FullId(const char* prefix, const char* id)
{
    std::string full = prefix != nullptr ? prefix : "";
    if (!full.empty())
        full += '.';
    full += id != nullptr ? id : "";
    return full;
}

bool Accepts(const ISkinModelExposure* filter, const std::string& id)
{
    return filter == nullptr || filter->IsExposed(id.c_str());
}

// Walks the objects and names of a dictionary in step, with their full ids.
template <typename TVisit>
void ForEachEntry(const Runtime::IConstDynamicObjectsDictionary& dictionary, const char* prefix, TVisit visit)
{
    // Ids and objects come from two separate iterators, so the pairing relies on the dictionary
    // giving both in the same order. The walk ends with the shorter of the two, and a missing
    // iterator means no visits at all, which callers report as success.
    const std::unique_ptr<ObjectsIterator> objects(dictionary.GetIterator());
    const std::unique_ptr<NamesIterator> names(dictionary.GetNamesIterator());
    if (!objects || !names)
        return;
    // The visit may add to another dictionary only; this one stays unchanged.
    for (objects->First(), names->First(); !objects->IsDone() && !names->IsDone(); objects->Next(), names->Next())
        visit(FullId(prefix, names->GetValue()), objects->GetValue());
}

// Same-thread exposure: the objects themselves, by reference.
bool AddByReference(ISkinModel& target, const Runtime::IConstDynamicObjectsDictionary& source, const char* prefix,
                    ISkinModelExposure* include, ISkinModelExposure* exclude)
{
    Runtime::IDynamicObjectsDictionary& objects = target.GetObjectsDictionary();
    bool result = true;
    ForEachEntry(source, prefix, [&](const std::string& id, Runtime::IDynamicObject* object) {
        // The exclude filter wins: an id that both filters accept is left out. A null exclude
        // filter must be tested here, since Accepts would read null as accepting everything and so
        // exclude every object.
        if (!Accepts(include, id) || (exclude != nullptr && exclude->IsExposed(id.c_str())))
            return;
        // AddObject stands left of && so that it still runs after an earlier failure; with the
        // operands swapped, the first false would skip all later registrations. The 0 leaves
        // ownership with the source, so the source's objects must outlive their entries in the
        // target.
        result = objects.AddObject(id.c_str(), object, 0) && result;
    });
    return result;
}

// What each row's function needs to build and register one proxy. It holds only references and
// borrowed pointers, and id points into a string that lives just for the current visit, so a step
// must not be kept beyond the call.
struct SProxyStep
{
    ISkinModel& target;
    const char* id;
    System::IThreadInvoker* updateInvoker;
    System::IThreadInvoker& attachInvoker;
    ISkinModelExposure* filter;
};

// Makes the proxy of one kind over the interface the object offered and
// registers it, owned, through the model's overload for its proxy side.
template <typename TProxy, typename TProxySide, typename TTarget>
bool AddCaptureProxy(const SProxyStep& step, void* itf)
{
    // The cast from void* is unchecked: itf must be the very pointer that GetObject returned for
    // the GUID of the same row. A row that pairs a GUID with another TTarget would still compile
    // and then misread the object.
    auto* proxy = new TProxy(static_cast<TTarget*>(itf), step.updateInvoker, &step.attachInvoker);
    // The cast to TProxySide selects the AddObject overload, since the model has one for each kind
    // of proxy.
    return step.target.AddObject(step.id, static_cast<TProxySide*>(proxy), step.filter, 1);
}

// Actions need their own function because this proxy's constructor takes the target and the attach
// invoker by reference, while the capture proxies take pointers.
bool AddActionProxy(const SProxyStep& step, void* itf)
{
    auto* proxy = new DataModel::Objects::CConstActionMTProxy(
        *static_cast<const DataModel::Objects::IConstAction*>(itf), step.updateInvoker, step.attachInvoker);
    return step.target.AddObject(step.id, static_cast<DataModel::Objects::IConstActionProxy*>(proxy), step.filter, 1);
}

// Pairs the GUID an object is asked for with the function that makes the matching proxy. The
// function receives the interface as void*, which lets rows of different types share one table.
struct SProxyRow
{
    const char* guid;
    bool (*add)(const SProxyStep& step, void* itf);
};

namespace TypeGUID = Runtime::GUIDs::TypeGUID;

// Writable before read-only of each kind, so a writable object gets a
// writable proxy.
const SProxyRow kProxyRows[] = {
    {TypeGUID::ICaptureSurface,
     &AddCaptureProxy<DataModel::CCaptureSurfaceMTProxy, ISurfaceProxy, DataModel::ICaptureSurface>},
    {TypeGUID::IConstCaptureSurface, &AddCaptureProxy<DataModel::CConstCaptureSurfaceMTProxy, IConstSurfaceProxy,
                                                      const DataModel::IConstCaptureSurface>},
    {TypeGUID::ICaptureCurve, &AddCaptureProxy<DataModel::CCaptureCurveMTProxy, ICurveProxy, DataModel::ICaptureCurve>},
    {TypeGUID::IConstCaptureCurve,
     &AddCaptureProxy<DataModel::CConstCaptureCurveMTProxy, IConstCurveProxy, const DataModel::IConstCaptureCurve>},
    {TypeGUID::ICaptureCustomProperty, &AddCaptureProxy<DataModel::CCaptureCustomPropertyMTProxy, ICustomPropertyProxy,
                                                        DataModel::ICaptureCustomProperty>},
    {TypeGUID::IConstCaptureCustomProperty,
     &AddCaptureProxy<DataModel::CConstCaptureCustomPropertyMTProxy, IConstCustomPropertyProxy,
                      const DataModel::IConstCaptureCustomProperty>},
    {TypeGUID::IConstAction, &AddActionProxy},
    {TypeGUID::ICaptureParam, &AddCaptureProxy<DataModel::CCaptureParamMTProxy, IParamProxy, DataModel::ICaptureParam>},
    {TypeGUID::IConstCaptureParam,
     &AddCaptureProxy<DataModel::CConstCaptureParamMTProxy, IConstParamProxy, const DataModel::IConstCaptureParam>},
    {TypeGUID::ICaptureString,
     &AddCaptureProxy<DataModel::CCaptureStringMTProxy, IStringProxy, DataModel::ICaptureString>},
    {TypeGUID::IConstCaptureString,
     &AddCaptureProxy<DataModel::CConstCaptureStringMTProxy, IConstStringProxy, const DataModel::IConstCaptureString>},
};

// Keeps a change event made for the watch and the connections to it, and
// drops the connections before the event, whatever order the owner's list
// deletes its objects in.
class CWatchedValue
{
public:
    explicit CWatchedValue(Core::IValueChangedEventProvider* provider) : m_provider(provider) {}
    // The connections refer to an event that belongs to the provider, so they have to go first.
    // Clearing them explicitly keeps this order even if the members are later rearranged.
    ~CWatchedValue()
    {
        m_connections.clear();
        m_provider.reset();
    }
    CWatchedValue(const CWatchedValue&) = delete;
    CWatchedValue& operator=(const CWatchedValue&) = delete;

    void Connect(Core::ICommand& command)
    {
        m_connections.push_back(
            std::make_unique<CoreUtilities::CCallbackHelper>(m_provider->GetValueChangedEvent(), command));
    }

private:
    std::unique_ptr<Core::IValueChangedEventProvider> m_provider;
    std::vector<std::unique_ptr<CoreUtilities::CCallbackHelper>> m_connections;
};

// Metadata can nest descriptions; a chain deeper than this is taken as a loop.
constexpr int kMaxWatchDepth = 64;

// Which metadata entries Watch connects to.
enum class EWatched
{
    kSerializable,
    kEvery,
};

void Watch(ISkinModel& owner, const DataModel::IConstObjectInfo& description, Core::ICommand* first,
           Core::ICommand* second, EWatched watched, int depth)
{
    namespace Interface = Runtime::GUIDs::Interface;
    // The metadata factory creates objects, which is not a change of the description.
    auto* metadata = const_cast<Runtime::IClonableNamedObjectsFactory*>(description.GetMetadata());
    // Depth starts at 0 and the test is "greater than", so descriptions at depths 0 to 64 are
    // handled and one at depth 65 is ignored. With both commands null there is nothing to connect,
    // so no objects are created.
    if (metadata == nullptr || (first == nullptr && second == nullptr) || depth > kMaxWatchDepth)
        return;
    const std::unique_ptr<NamesIterator> names(metadata->GetNames());
    if (!names)
        return;
    for (names->First(); !names->IsDone(); names->Next())
    {
        const char* name = names->GetValue();
        if (watched == EWatched::kSerializable)
        {
            // Creating the interface is only a probe for whether the entry offers it; the object
            // is destroyed again at once. When it is not offered, the continue also passes over
            // the nested description step below.
            void* serializable = metadata->CreateObject(name, Interface::IValueSerializable, nullptr);
            if (serializable == nullptr)
                continue;
            metadata->DestroyObject(serializable, Interface::IValueSerializable);
        }

        auto* provider = static_cast<Core::IValueChangedEventProvider*>(
            metadata->CreateObject(name, Interface::IValueChangedEventProvider, owner.GetThreadInvoker()));
        if (provider != nullptr)
        {
            // One holder serves both commands: with first and second given it carries two
            // connections to the same event, with one of them null just a single connection.
            auto* watched = new CWatchedValue(provider);
            for (Core::ICommand* command : {first, second})
            {
                if (command != nullptr)
                    watched->Connect(*command);
            }
            // The connections last as long as the holder, so it goes to the owner model; as a
            // local object it would disconnect as soon as this step ended.
            GiveOwnership(owner, watched);
        }

        // An entry can offer both a change event and a nested description, so this is tried
        // whether or not a provider was found.
        auto* info = static_cast<DataModel::IConstObjectInfo*>(
            metadata->CreateObject(name, Runtime::GUIDs::TypeGUID::IConstObjectInfo, nullptr));
        if (info != nullptr)
        {
            Watch(owner, *info, first, second, watched, depth + 1);
            metadata->DestroyObject(info, Runtime::GUIDs::TypeGUID::IConstObjectInfo);
        }
    }
}

} // namespace

bool ExposeNamedObjects(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    return AddByReference(target, source.GetExposedObjectsDictionary(), source.GetName(), filter, nullptr);
}

bool ExposeNamedObjectsFiltered(ISkinModel& target, ISkinModel& source, ISkinModelExposure* include,
                                ISkinModelExposure* exclude)
{
    return AddByReference(target, source.GetObjectsDictionary(), source.GetName(), include, exclude);
}

bool ExposeNamedObjectsMT(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter)
{
    System::IThreadInvoker* attachInvoker = source.GetThreadInvoker();
    if (attachInvoker == nullptr)
        return false;
    // A null name becomes empty text so that its first character can be tested below. An unnamed
    // source gets no entry of its own, but its exposed objects are still proxied under their bare
    // ids.
    const char* name = source.GetName() != nullptr ? source.GetName() : "";
    bool result = true;
    if (name[0] != '\0' && Accepts(filter, name))
    {
        auto* entry = new Runtime::CDynamicObject();
        // The factory covers the source's whole objects dictionary, while the proxies made further
        // down cover its exposed objects only. The factory is new and handed over with 1; the
        // source model is merely referred to with 0 and has to outlive the entry.
        entry->AddInterface<Runtime::INamedObjectsFactory>(
            new DataModel::Objects::CNamedObjectsMTProxyFactory(source.GetObjectsDictionary(), *attachInvoker), 1,
            Runtime::GUIDs::Interface::INamedObjectsFactory);
        entry->AddInterface<ISkinModel>(&source, 0, Runtime::GUIDs::TypeGUID::ISkinModel);
        result = target.GetObjectsDictionary().AddObject(name, entry, 1);
    }
    // Run before the results are combined, so that a failed entry above does not keep the proxies
    // from being made.
    const bool proxies =
        ExposeObjectsThroughMTProxies(target, name, *attachInvoker, source.GetExposedObjectsDictionary(), filter);
    return result && proxies;
}

bool ExposeObjectsThroughMTProxies(ISkinModel& target, const char* prefix, System::IThreadInvoker& attachInvoker,
                                   const Runtime::IConstDynamicObjectsDictionary& source, ISkinModelExposure* filter)
{
    System::IThreadInvoker* updateInvoker = target.GetThreadInvoker();
    bool result = true;
    ForEachEntry(source, prefix, [&](const std::string& id, Runtime::IDynamicObject* object) {
        if (object == nullptr || !Accepts(filter, id))
            return;
        for (const SProxyRow& row : kProxyRows)
        {
            // The first interface the object offers decides, so the order of the rows matters. The
            // return leaves only the visit of this entry, giving it at most one proxy; an entry
            // that matches no row leaves the result as it was.
            if (void* itf = object->GetObject(row.guid))
            {
                const SProxyStep step{target, id.c_str(), updateInvoker, attachInvoker, filter};
                result = row.add(step, itf) && result;
                return;
            }
        }
    });
    return result;
}

void RemoveModelObjects(ISkinModel& target, ISkinModel& other)
{
    // The names are read from the other model while the target is being changed, so the two are
    // expected to be different models.
    const std::unique_ptr<NamesIterator> names(other.GetObjectsDictionary().GetNamesIterator());
    if (!names)
        return;
    for (names->First(); !names->IsDone(); names->Next())
        target.RemoveObject(names->GetValue());
}

void WatchSerializableObjects(ISkinModel& owner, const DataModel::IConstObjectInfo& description, Core::ICommand* first,
                              Core::ICommand* second)
{
    Watch(owner, description, first, second, EWatched::kSerializable, 0);
}

void ConnectMetadataCommands(ISkinModel& owner, const DataModel::IConstObjectInfo& description, Core::ICommand* first,
                             Core::ICommand* second)
{
    Watch(owner, description, first, second, EWatched::kEvery, 0);
}

} // namespace Orvex::AppEngine
