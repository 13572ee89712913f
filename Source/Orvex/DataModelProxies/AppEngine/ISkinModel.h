#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TICaptureObjectProxy.h"

namespace Orvex::Core
{
class IDestroy;
}

namespace Orvex::DataModel::Objects
{
class IConstActionProxy;
}

namespace Orvex::Runtime
{
class IConstDynamicObjectsDictionary;
class IDynamicObjectsDictionary;
} // namespace Orvex::Runtime

namespace Orvex::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::AppEngine
{

class ISkinModelExposure;

// The proxy sides of the capture objects, as a skin model registers them.
using IParamProxy = DataModel::TICaptureObjectProxy<double, DataModel::Objects::IConstParamInfo>;
using IConstParamProxy = DataModel::TIConstCaptureObjectProxy<double, DataModel::Objects::IConstParamInfo>;
using ICurveProxy = DataModel::TICaptureObjectProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using IConstCurveProxy =
    DataModel::TIConstCaptureObjectProxy<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using IStringProxy = DataModel::TICaptureObjectProxy<const char*, DataModel::Objects::IConstStringInfo>;
using IConstStringProxy = DataModel::TIConstCaptureObjectProxy<const char*, DataModel::Objects::IConstStringInfo>;
using ISurfaceProxy =
    DataModel::TICaptureObjectProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using IConstSurfaceProxy =
    DataModel::TIConstCaptureObjectProxy<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using ICustomPropertyProxy = DataModel::TICaptureObjectProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                                             DataModel::Objects::IConstCustomPropertyInfo>;
using IConstCustomPropertyProxy = DataModel::TIConstCaptureObjectProxy<const DataModel::Objects::IDynamicPropertyValue&,
                                                                       DataModel::Objects::IConstCustomPropertyInfo>;

// A skin model: named objects under dotted ids, on one thread, with the timer
// provider and thread invoker it was built with. Only what the exposure of
// one model's objects in another uses.
class ISkinModel
{
public:
    virtual const char* GetName() const = 0;
    // The provider given when the model was built (the GUI thread's for the
    // skin of a window).
    virtual System::ITimerProvider* GetTimerProvider() = 0;
    // The invoker of the model's thread; may be null.
    virtual System::IThreadInvoker* GetThreadInvoker() = 0;

    // Registers a proxy under the id with its sub-objects; owned = true hands
    // it to the model, which keeps it (also when it refuses the id) until it
    // is cleared or destroyed. For a capture-object proxy whose id the filter
    // (null: any) accepts, the model calls Update when it is enabled again.
    virtual bool AddObject(const char* id, IParamProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IConstParamProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, ICurveProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IConstCurveProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IStringProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IConstStringProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, ISurfaceProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IConstSurfaceProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, ICustomPropertyProxy* proxy, ISkinModelExposure* filter, bool owned) = 0;
    virtual bool AddObject(const char* id, IConstCustomPropertyProxy* proxy, ISkinModelExposure* filter,
                           bool owned) = 0;
    virtual bool AddObject(const char* id, DataModel::Objects::IConstActionProxy* proxy, ISkinModelExposure* filter,
                           bool owned) = 0;

    // Appends to the objects the model deletes when it is destroyed.
    virtual void AddOwnedObject(Core::IDestroy* object) = 0;

    // The objects that the model's exposure patterns selected.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetExposedObjects() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetExposedObjects() = 0;
    // All its objects.
    virtual const Runtime::IConstDynamicObjectsDictionary& GetObjectsDictionary() const = 0;
    virtual Runtime::IDynamicObjectsDictionary& GetObjectsDictionary() = 0;
    virtual void RemoveObject(const char* id) = 0;

    virtual ~ISkinModel() = default;
};

} // namespace Orvex::AppEngine
