#pragma once

#include "Orvex/DataModel/Objects/CMTCaptureCurve.h"
#include "Orvex/DataModel/Objects/CMTCaptureCustomProperty.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/CMTCaptureString.h"
#include "Orvex/DataModel/Objects/CMTCaptureSurface.h"
#include "Orvex/DataModel/Objects/CNamedObjectsMTProxyFactory.h"
#include "Orvex/Runtime/CDynamicObjectsDictionary.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"
#include "Orvex/System/CMutexThreadInvoker.h"

#include <memory>

namespace Orvex::DataModel::Objects
{

class CNamedObjectsFactoryAggregate;

// The metadata store of a model object's description: named items ("locked",
// "persistent", "persistence_context", ...) held as multi-thread capture
// objects that share one lock, the store's mutex invoker's. Every CreateObject
// hands out a new multi-thread proxy of the item (the caller owns it and gives
// it back through DestroyObject or deletes it through the interface), so the
// audio side and the GUI side read and write the same items; a read-only
// item offers only the read-only interfaces. Extra factories added with
// AddFactory answer first for the names they know.
//
// The capture-object proxies come from the library of data model proxies,
// which must be linked (whole) for items to be handed out as capture
// interfaces.
//
// Items are added by the owner before the store is shared. Any thread may
// then call CreateObject, DestroyObject and Clone; every access to an item
// runs on the calling thread inside the store's lock. A copy (Clone) has the
// same items with the same current values and its own lock.
class CMTSharedMetadata : public Runtime::IClonableNamedObjectsFactory
{
public:
    CMTSharedMetadata();
    CMTSharedMetadata(const CMTSharedMetadata& source);
    ~CMTSharedMetadata() override;

    CMTSharedMetadata& operator=(const CMTSharedMetadata&) = delete;

    // Each returns the new item, or null when the name is taken (the old item
    // stays). The item takes a copy of the description and its default value.
    CMTCaptureParam* AddParam(const char* name, const IConstParamInfo& info);
    CMTCaptureParam* AddConstParam(const char* name, const IConstParamInfo& info);
    CMTCaptureString* AddString(const char* name, const IConstStringInfo& info);
    CMTCaptureString* AddConstString(const char* name, const IConstStringInfo& info);
    CMTCaptureCurve* AddCurve(const char* name, const IConstCurveInfo& info);
    CMTCaptureCurve* AddConstCurve(const char* name, const IConstCurveInfo& info);
    CMTCaptureSurface* AddSurface(const char* name, const IConstSurfaceInfo& info);
    CMTCaptureSurface* AddConstSurface(const char* name, const IConstSurfaceInfo& info);
    CMTCaptureCustomProperty* AddCustomProperty(const char* name, const IConstCustomPropertyInfo& info);
    CMTCaptureCustomProperty* AddConstCustomProperty(const char* name, const IConstCustomPropertyInfo& info);

    // The standard items.
    CMTCaptureParam* AddLockedParam();
    CMTCaptureParam* AddLockedParamDefault(bool defaultValue);
    CMTCaptureParam* AddPersistentParam(bool defaultValue);
    CMTCaptureString* AddPersistenceContext(const char* text);
    CMTCaptureString* AddLockContext(const char* text);

    // The store's own writable parameter item of that name, for the owner of
    // the store (no proxy: it notifies on the thread that writes it); it
    // lives as long as the store. Null when the store has no such item.
    ICaptureParam* GetParamItem(const char* name);

    // Appends a clone of the factory to the extra factories.
    void AddFactory(const Runtime::IClonableNamedObjectsFactory& factory);

    void* CreateObject(const char* name, const char* interfaceGUID, System::IThreadInvoker* updateInvoker) override;
    bool DestroyObject(void* object, const char* interfaceGUID) override;
    // The store's own names, then the extra factories'.
    Containers::IConstValueIterator<const char*>* GetNames() override;
    Runtime::IClonableNamedObjectsFactory* Clone() const override;

private:
    template <typename TObject, typename IInfo, typename TWrap>
    TObject* AddItem(const char* name, const IInfo& info, TWrap wrap);
    void CopyItems(const CMTSharedMetadata& source);

    mutable System::CMutexThreadInvoker m_invoker;
    Runtime::CDynamicObjectsDictionary m_items;
    std::unique_ptr<CNamedObjectsFactoryAggregate> m_extraFactories;
    CNamedObjectsMTProxyFactory m_proxies;
};

} // namespace Orvex::DataModel::Objects
