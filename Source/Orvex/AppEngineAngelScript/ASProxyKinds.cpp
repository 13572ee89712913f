/*
 * Maps model objects to the kind codes of their script proxies, and those codes to type names and
 * storage sizes. GetASProxyKind probes an object for one interface after another and returns a
 * code; the other two functions take such a code and fall back to the plain object's entry when it
 * is out of range. The table, the names and the switch must all agree with EASProxyKind.
 */
#include "Orvex/AppEngineAngelScript/ASProxyKinds.h"

#include "Orvex/AppEngineAngelScript/CASCollectionProxy.h"
#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"
#include "Orvex/AppEngineAngelScript/CASObjectsGroupProxy.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/IConstCollection.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

namespace Orvex::AppEngineAngelScript
{

namespace
{

struct KindEntry
{
    std::int32_t kind;
    const char* guid;
};

// In the order the kinds are tried: writable interfaces before read-only ones.
const KindEntry kKindOrder[] = {
    {kASParam, Runtime::GUIDs::TypeGUID::ICaptureParam},
    {kASConstParam, Runtime::GUIDs::TypeGUID::IConstCaptureParam},
    {kASString, Runtime::GUIDs::TypeGUID::ICaptureString},
    {kASConstString, Runtime::GUIDs::TypeGUID::IConstCaptureString},
    {kASCurve, Runtime::GUIDs::TypeGUID::ICaptureCurve},
    {kASConstCurve, Runtime::GUIDs::TypeGUID::IConstCaptureCurve},
    {kASSurface, Runtime::GUIDs::TypeGUID::ICaptureSurface},
    {kASConstSurface, Runtime::GUIDs::TypeGUID::IConstCaptureSurface},
    {kASProperty, Runtime::GUIDs::TypeGUID::ICaptureCustomProperty},
    {kASConstProperty, Runtime::GUIDs::TypeGUID::IConstCaptureCustomProperty},
    {kASGroup, Runtime::GUIDs::TypeGUID::IObjectsGroup},
    {kASConstGroup, Runtime::GUIDs::TypeGUID::IConstObjectsGroup},
    {kASAction, Runtime::GUIDs::TypeGUID::IConstAction},
    {kASCollection, Runtime::GUIDs::TypeGUID::IConstCollection},
    {kASEvent, Runtime::GUIDs::TypeGUID::IEventProvider},
};

// Indexed by kind code, so the order must follow EASProxyKind: code 7, kASSurface, reads
// "Surface".
const char* const kKindNames[] = {"Object",     "Param",   "ConstParam",   "String",   "ConstString",   "Curve",
                                  "ConstCurve", "Surface", "ConstSurface", "Property", "ConstProperty", "Group",
                                  "ConstGroup", "Action",  "Collection",   "Event"};

} // namespace

std::int32_t GetASProxyKind(Runtime::IDynamicObject* object)
{
    if (object == nullptr)
        return kASObject;
    // The first answer wins. An object that answers both ICaptureParam and IConstCaptureParam gets
    // kASParam; with the pair swapped it would be taken for read-only.
    for (const KindEntry& entry : kKindOrder)
    {
        if (object->GetObject(entry.guid) != nullptr)
            return entry.kind;
    }
    return kASObject;
}

const char* GetASProxyKindName(std::int32_t kind)
{
    // The range check guards the array index. A kind added after kASEvent reads as "Object" until
    // this upper bound moves too.
    return kind >= kASParam && kind <= kASEvent ? kKindNames[kind] : kKindNames[kASObject];
}

std::size_t GetASProxySize(std::int32_t kind)
{
    // Must name the class really constructed for each kind: handle slots start where the proxy
    // ends, so too small a size would lay them over its fields. kASObject takes the default
    // branch.
    switch (kind)
    {
    case kASParam: return sizeof(CASCaptureParamProxy);
    case kASConstParam: return sizeof(CASConstCaptureParamProxy);
    case kASString: return sizeof(CASCaptureStringProxy);
    case kASConstString: return sizeof(CASConstCaptureStringProxy);
    case kASCurve: return sizeof(CASCaptureCurveProxy);
    case kASConstCurve: return sizeof(CASConstCaptureCurveProxy);
    case kASSurface: return sizeof(CASCaptureSurfaceProxy);
    case kASConstSurface: return sizeof(CASConstCaptureSurfaceProxy);
    case kASProperty: return sizeof(CASCaptureCustomPropertyProxy);
    case kASConstProperty: return sizeof(CASConstCaptureCustomPropertyProxy);
    case kASGroup: return sizeof(CASObjectsGroupProxy);
    case kASConstGroup: return sizeof(CASConstObjectsGroupProxy);
    case kASAction: return sizeof(CASConstActionProxy);
    case kASCollection: return sizeof(CASCollectionProxy);
    case kASEvent: return sizeof(CASEventProviderProxy);
    default: return sizeof(CASProxyBase);
    }
}

} // namespace Orvex::AppEngineAngelScript
