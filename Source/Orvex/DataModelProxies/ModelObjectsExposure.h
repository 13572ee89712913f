#pragma once

#include "Orvex/CoreUtilities/TDestroyAdapter.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::DataModel
{
class IConstObjectInfo;
}

namespace Orvex::AppEngine
{

// Copying one skin model's objects (the source) into another (the target)
// under full ids: the source's name, a dot and the object's id (the bare id
// when the name is empty). Filters are asked with the full id; a null filter
// accepts everything. Every function returns false when a registration it
// tried failed, and goes on with the others; true when there was nothing to do.
// All run on the target model's thread.

// Same thread: the source's exposed objects themselves, not owned.
bool ExposeNamedObjects(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter);

// Same thread: all the source's objects that the include filter accepts and
// the exclude filter (when given) does not.
bool ExposeNamedObjectsFiltered(ISkinModel& target, ISkinModel& source, ISkinModelExposure* include,
                                ISkinModelExposure* exclude);

// Across threads: an entry under the source's bare name that hands out new
// proxies of the source's objects (and the source model itself), then owned
// multi-thread proxies of its exposed objects. A source without a thread
// invoker has no thread to reach: nothing is added and the result is false.
bool ExposeNamedObjectsMT(ISkinModel& target, ISkinModel& source, ISkinModelExposure* filter);

// One multi-thread proxy per entry that is a capture object or an action
// (writable proxies for writable objects), attached on the attach invoker's
// thread and notifying on the target's; other entries are skipped.
bool ExposeObjectsThroughMTProxies(ISkinModel& target, const char* prefix, System::IThreadInvoker& attachInvoker,
                                   const Runtime::IConstDynamicObjectsDictionary& source, ISkinModelExposure* filter);

// Removes from the target every id (bare, without prefix) that the other
// model's objects dictionary holds.
void RemoveModelObjects(ISkinModel& target, ISkinModel& other);

// Connects the commands (either may be null) to the change events of the
// serializable entries of the description's metadata, recursively. The
// owner keeps what this creates.
void WatchSerializableObjects(ISkinModel& owner, const DataModel::IConstObjectInfo& description, Core::ICommand* first,
                              Core::ICommand* second);

// The same for every entry of the metadata that has a value-changed event,
// serializable or not.
void ConnectMetadataCommands(ISkinModel& owner, const DataModel::IConstObjectInfo& description, Core::ICommand* first,
                             Core::ICommand* second);

// Hands any object over to the model, which deletes it when destroyed.
template <typename T>
void GiveOwnership(ISkinModel& owner, T* object)
{
    owner.AddOwnedObject(new CoreUtilities::TDestroyAdapter<T>(object));
}

} // namespace Orvex::AppEngine
