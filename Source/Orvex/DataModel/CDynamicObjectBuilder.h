#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"

namespace Orvex::Runtime
{
class IDynamicObject;
class CDynamicObject;
} // namespace Orvex::Runtime

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel
{

class IConstObjectsGroup;
class IObjectsGroup;
class IConstCollection;
class ICollection;
class IDataModelPersistencyPolicy;

namespace Objects
{
class IConstAction;
class ICustomPropertyInitFactory;
} // namespace Objects

// Exposes a model object as a dynamic object: each interface of the object
// under its interface GUID, plus the value writer (and, for writable objects,
// the value reader) that saving and restoring the model look up, and for
// custom properties the file saver (read-only) or loader (writable).
//
// Every operation takes the object, whether the new dynamic object owns it,
// and the number of members the caller will add itself (only a sizing hint).
// It returns a new dynamic object owned by the caller, or null when the
// object is null. Deleting the dynamic object deletes the serialisers, loader
// and saver it made, then the object itself when it was handed over. The
// object must outlive a dynamic object that does not own it.
//
// The builder holds three borrowed pointers (all may be null; a null policy
// means no persistency rules) and no state; it runs on the model's thread.
class CDynamicObjectBuilder
{
public:
    CDynamicObjectBuilder(IDataModelPersistencyPolicy* policy, Objects::ICustomPropertyInitFactory* initFactory,
                          System::IThreadInvoker* invoker);

    Runtime::IDynamicObject* CreateParamObject(ICaptureParam* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateStringObject(ICaptureString* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateCurveObject(ICaptureCurve* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateSurfaceObject(ICaptureSurface* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateCustomPropertyObject(ICaptureCustomProperty* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateObjectsGroupObject(IObjectsGroup* object, bool owned, int extra) const;

    Runtime::IDynamicObject* CreateConstParamObject(const IConstCaptureParam* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateConstStringObject(const IConstCaptureString* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateConstCurveObject(const IConstCaptureCurve* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateConstSurfaceObject(const IConstCaptureSurface* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateConstCustomPropertyObject(const IConstCaptureCustomProperty* object, bool owned,
                                                             int extra) const;
    Runtime::IDynamicObject* CreateConstObjectsGroupObject(const IConstObjectsGroup* object, bool owned,
                                                           int extra) const;

    Runtime::IDynamicObject* CreateCollectionObject(ICollection* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateConstCollectionObject(const IConstCollection* object, bool owned, int extra) const;
    Runtime::IDynamicObject* CreateActionObject(const Objects::IConstAction* object, bool owned, int extra) const;

    // The same as the Create operations of the same kind, for callers that add
    // members of their own.
    Runtime::CDynamicObject* BuildParamObject(ICaptureParam* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildStringObject(ICaptureString* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildCurveObject(ICaptureCurve* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildSurfaceObject(ICaptureSurface* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildCustomPropertyObject(ICaptureCustomProperty* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildConstSurfaceObject(const IConstCaptureSurface* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildConstCurveObject(const IConstCaptureCurve* object, bool owned, int extra) const;
    Runtime::CDynamicObject* BuildConstCustomPropertyObject(const IConstCaptureCustomProperty* object, bool owned,
                                                            int extra) const;

private:
    IDataModelPersistencyPolicy* m_policy;
    Objects::ICustomPropertyInitFactory* m_initFactory;
    System::IThreadInvoker* m_invoker;
};

} // namespace Orvex::DataModel
