#pragma once

#include "Orvex/Core/IEnable.h"
#include "Orvex/DataModel/AppEngine/TIConnected.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TICaptureObjectTimerProxy.h"
#include "Orvex/DataModel/TIConstCaptureObjectTimerProxy.h"
#include "Orvex/Serialization/ISerializable.h"

#include <cstdint>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class IDestroy;
class IEventProvider;
class IMessageLog;
} // namespace Orvex::Core

namespace Orvex::DataModel
{
class ICollection;
class IConstCollection;
class IConstObjectsGroup;
class IDisconnectAndPause;
class IObjectsGroup;
} // namespace Orvex::DataModel

namespace Orvex::DataModel::Objects
{
class CCaptureParam;
class IConstAction;
class IConstActionProxy;
class ICustomPropertyInitFactory;
} // namespace Orvex::DataModel::Objects

namespace Orvex::Runtime
{
class INamedObjectsFactory;
class IConstDynamicObjectsDictionary;
class IDynamicObject;
class IDynamicObjectsDictionary;
} // namespace Orvex::Runtime

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::AppEngine
{

class CModelState;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class ISkinModelExposure;

// The forms in which the capture objects of each kind are registered: the
// object itself, connected (it also offers Disconnect), a thread proxy, a
// timer proxy.
using ICaptureParam = DataModel::ICaptureParam;
using IConstCaptureParam = DataModel::IConstCaptureParam;
using IConnectedParam = TIConnected<DataModel::ICaptureParam>;
using IConstConnectedParam = TIConnected<DataModel::IConstCaptureParam>;
using IParamProxy = DataModel::TICaptureObjectProxy<double, DataModel::Objects::IConstParamInfo>;
using IConstParamProxy = DataModel::TIConstCaptureObjectProxy<double, DataModel::Objects::IConstParamInfo>;
using IParamTimerProxy = DataModel::TICaptureObjectTimerProxy<double, DataModel::Objects::IConstParamInfo>;
using IConstParamTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<double, DataModel::Objects::IConstParamInfo>;

using ICaptureCurve = DataModel::ICaptureCurve;
using IConstCaptureCurve = DataModel::IConstCaptureCurve;
using IConstConnectedCurve = TIConnected<DataModel::IConstCaptureCurve>;
using ICurveProxy = DataModel::TICaptureObjectProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using IConstCurveProxy =
    DataModel::TIConstCaptureObjectProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using ICurveTimerProxy =
    DataModel::TICaptureObjectTimerProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using IConstCurveTimerProxy =
    DataModel::TIConstCaptureObjectTimerProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;

using ICaptureString = DataModel::ICaptureString;
using IConstCaptureString = DataModel::IConstCaptureString;
using IConnectedString = TIConnected<DataModel::ICaptureString>;
using IConstConnectedString = TIConnected<DataModel::IConstCaptureString>;
using IStringProxy = DataModel::TICaptureObjectProxy<const char*, DataModel::Objects::IConstStringInfo>;
using IConstStringProxy = DataModel::TIConstCaptureObjectProxy<const char*, DataModel::Objects::IConstStringInfo>;
using IStringTimerProxy = DataModel::TICaptureObjectTimerProxy<const char*, DataModel::Objects::IConstStringInfo>;
using IConstStringTimerProxy =
    DataModel::TIConstCaptureObjectTimerProxy<const char*, DataModel::Objects::IConstStringInfo>;

using ICaptureSurface = DataModel::ICaptureSurface;
using IConstCaptureSurface = DataModel::IConstCaptureSurface;
using IConstConnectedSurface = TIConnected<DataModel::IConstCaptureSurface>;
using ISurfaceProxy =
    DataModel::TICaptureObjectProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using IConstSurfaceProxy =
    DataModel::TIConstCaptureObjectProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using ISurfaceTimerProxy =
    DataModel::TICaptureObjectTimerProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using IConstSurfaceTimerProxy =
    DataModel::TIConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;

using ICaptureCustomProperty = DataModel::ICaptureCustomProperty;
using IConstCaptureCustomProperty = DataModel::IConstCaptureCustomProperty;
using ICustomPropertyProxy = DataModel::TICaptureObjectProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                                             DataModel::Objects::IConstCustomPropertyInfo>;
using IConstCustomPropertyProxy = DataModel::TIConstCaptureObjectProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                                                       DataModel::Objects::IConstCustomPropertyInfo>;
using ICustomPropertyTimerProxy = DataModel::TICaptureObjectTimerProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                                                       DataModel::Objects::IConstCustomPropertyInfo>;
using IConstCustomPropertyTimerProxy =
    DataModel::TIConstCaptureObjectTimerProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                              DataModel::Objects::IConstCustomPropertyInfo>;

using IConnectedAction = TIConnected<DataModel::Objects::IConstAction>;

// The run-time model of one parsed markup document: the registry through
// which everything finds the model objects by dotted id, with the
// sub-objects each registration adds under the id. It owns what it is given
// to own, pauses its links while disabled, cuts its connections as a whole,
// and turns value changes of its persistent objects into two events. Bound
// to the thread of its invoker; deleted through this interface.
//
// Ownership 1 hands the object to the model, which keeps it until Clear
// also when the id is refused (a duplicate dies at Clear); callers never
// delete an object they handed over. A filter (null: any id) chooses which
// ids are registered; a refused id counts as success.
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    // Never null; empty when the model has no name.
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    // The invoker of the model's thread; may be null.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;
    virtual DataModel::Objects::ICustomPropertyInitFactory* GetCustomPropertyInitFactory() = 0;
    // Returns the previous factory; later registrations and snapshots use the new one.
    virtual DataModel::Objects::ICustomPropertyInitFactory* SetCustomPropertyInitFactory(
        DataModel::Objects::ICustomPropertyInitFactory* factory) = 0;
    // Returns the previous factory; an engine already made stays.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
    // Makes the engine on first use through the factory; null (and tried
    // again next time) when there is no factory or it failed.
    virtual IAppScriptEngine* GetScriptEngine() = 0;
    // The engine when it was made; never makes one.
    virtual IAppScriptEngine* FindScriptEngine() = 0;
    // Stores the persistent objects into the snapshot.
    virtual bool SaveState(CModelState& state, const Containers::IConstNamedAttributes* attributes, bool partial) = 0;
    // Restores the persistent objects from the snapshot; an enabled model
    // is disabled around the restore and enabled again.
    virtual bool LoadState(CModelState& state) = 0;

    virtual bool AddObject(const char* id, DataModel::Objects::CCaptureParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ICaptureParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConnectedParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IParamProxy* object, ISkinModelExposure* filter, std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IParamTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, const IConstCaptureParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstConnectedParam* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstParamProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstParamTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;

    virtual bool AddObject(const char* id, ICaptureCurve* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ICurveProxy* object, ISkinModelExposure* filter, std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ICurveTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, const IConstCaptureCurve* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstConnectedCurve* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstCurveProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstCurveTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;

    virtual bool AddObject(const char* id, ICaptureString* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConnectedString* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IStringProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IStringTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, const IConstCaptureString* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstConnectedString* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstStringProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstStringTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;

    virtual bool AddObject(const char* id, ICaptureSurface* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ISurfaceProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ISurfaceTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, const IConstCaptureSurface* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstConnectedSurface* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstSurfaceProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstSurfaceTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;

    virtual bool AddObject(const char* id, ICaptureCustomProperty* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ICustomPropertyProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, ICustomPropertyTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, const IConstCaptureCustomProperty* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstCustomPropertyProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConstCustomPropertyTimerProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;

    virtual bool AddObject(const char* id, const DataModel::Objects::IConstAction* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, DataModel::Objects::IConstActionProxy* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, IConnectedAction* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, DataModel::IConstCollection* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, DataModel::ICollection* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    // The event under the id as it is, no sub-object; the filter is not
    // consulted (callers check it first). Ownership 1: the registration owns
    // the event, also when the id is refused (it is then deleted at once).
    virtual bool AddEvent(const char* id, Core::IEventProvider* event, ISkinModelExposure* filter,
                          std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, DataModel::IObjectsGroup* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    virtual bool AddObject(const char* id, DataModel::IConstObjectsGroup* object, ISkinModelExposure* filter,
                           std::int32_t ownership) = 0;
    // Each item of an object's metadata under the id, ".meta." and its name.
    virtual bool AddMetadata(const char* id, const Runtime::INamedObjectsFactory* metadata,
                             ISkinModelExposure* filter) = 0;

    // Paused at once while the model is disabled.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, bool owned) = 0;
    virtual void AddConnection(Core::IDisconnect* connection, bool owned) = 0;
    // Forgets the connection: neither disconnects nor destroys it.
    virtual void RemoveConnection(Core::IDisconnect* connection) = 0;
    // Destroyed at Clear, in the order handed over; null is ignored.
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;
    // The ids this model builds and registers.
    virtual ISkinModelExposure& GetRequiredObjects() = 0;
    // The ids this model shows to its scripts and to other models.
    virtual ISkinModelExposure& GetExposedObjects() = 0;
    virtual void SetProxiesActive(bool active) = 0;
    // A null object is looked up by its id. False when absent or already
    // persistent; flagged objects also notify the flagged change event.
    virtual bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool flagged) = 0;
    // A null object is looked up by its id; false only when absent.
    virtual bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) = 0;
    virtual const Runtime::IConstDynamicObjectsDictionary& GetExposedObjectsDictionary() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetExposedObjectsDictionary() = 0;
    virtual const Runtime::IConstDynamicObjectsDictionary& GetPersistentObjectsDictionary() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetPersistentObjectsDictionary() = 0;
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() = 0;
    // Removes the id from the three dictionaries; its sub-objects stay, and
    // an owned object lives until Clear. False when it was not registered.
    virtual bool RemoveObject(const char* id) = 0;
    // Any watched persistent object or metadata item changed value.
    virtual Core::IEventProvider& GetPersistentChangeEvent() = 0;
    // The same, for the objects made persistent with flagged true.
    virtual Core::IEventProvider& GetFlaggedPersistentChangeEvent() = 0;
    // Where duplicate ids are reported (null: nowhere); returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;

    ~ISkinModel() override = default;
};

} // namespace Orvex::AppEngine
