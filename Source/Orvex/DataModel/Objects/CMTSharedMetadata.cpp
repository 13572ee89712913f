/*
 * Keeps named capture objects in a dictionary and hands out proxies to them, all under the one
 * lock of the store's invoker. An item is born in AddItem, which builds the object on that lock,
 * gives it a copied description and its default, and puts it into the dictionary inside a wrapper
 * that fixes whether it is writable. CreateObject and DestroyObject ask the extra factories first
 * and the store's own proxy factory second. Copying rebuilds the items through the same Add
 * methods, so the copy's objects sit on the copy's lock and then receive the source's current
 * values.
 */
#include "Orvex/DataModel/Objects/CMTSharedMetadata.h"

#include "Orvex/Containers/IConstIterator.h"
#include "Orvex/Containers/TConstValueIteratorMux.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/CDynamicObjectBuilder.h"
#include "Orvex/DataModel/Objects/CEnumToText.h"
#include "Orvex/DataModel/Objects/CNamedObjectsFactoryAggregate.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{

// Items need no persistency rules, initialisers or loader thread of their own.
const CDynamicObjectBuilder& Builder()
{
    static const CDynamicObjectBuilder builder(nullptr, nullptr, nullptr);
    return builder;
}

// The standard items' converters are clones of one made once per process,
// which share its names.
CParamInfo BooleanInfo(double defaultValue, const char* name, const char* comment, const char* texts)
{
    static const CEnumToText offOn("Off;On");
    static const CEnumToText noYes("No;Yes");
    IParamValueToText* names = std::strcmp(texts, "Off;On") == 0   ? offOn.Clone()
                               : std::strcmp(texts, "No;Yes") == 0 ? noYes.Clone()
                                                                   : new CEnumToText(texts);
    return CParamInfo(kParamBoolean, 0.0, 1.0, defaultValue, name, "", comment, names);
}

// Copies one item of a source store when its object offers TWritable or
// TConst (in that order): true when it did.
template <typename TWritable, typename TConst, typename TAddWritable, typename TAddConst>
bool CopyItem(const Runtime::IDynamicObject& object, TAddWritable addWritable, TAddConst addConst)
{
    // The writable interface is asked for first: a writable item may answer to the read-only one
    // as well, and would then be copied as a read-only item.
    if (auto* writable = static_cast<const TWritable*>(object.GetObject(Runtime::TTypeTraits<TWritable>::GetGUID())))
    {
        // The add function returns null when the name is already taken. The value is then not
        // copied, but the kind is settled, so the result is still true.
        if (auto* item = addWritable(writable->GetInfo()))
            item->SetValue(writable->GetValue());
        return true;
    }
    if (auto* constant = static_cast<const TConst*>(object.GetObject(Runtime::TTypeTraits<TConst>::GetGUID())))
    {
        if (auto* item = addConst(constant->GetInfo()))
            item->SetValue(constant->GetValue());
        return true;
    }
    return false;
}

} // namespace

// m_proxies is built from m_items and m_invoker, so the class must keep declaring it after both.
CMTSharedMetadata::CMTSharedMetadata() : m_proxies(m_items, m_invoker) {}

CMTSharedMetadata::CMTSharedMetadata(const CMTSharedMetadata& source)
    : Runtime::IClonableNamedObjectsFactory(), m_proxies(m_items, m_invoker)
{
    // Held to the end of the constructor so that factories and items are copied as one state.
    // AddItem takes this store's own lock inside it, so the order is source first, copy second.
    Core::TScopedLock<Core::ILock> guard(source.m_invoker.GetLock());
    if (source.m_extraFactories)
        m_extraFactories = std::make_unique<CNamedObjectsFactoryAggregate>(*source.m_extraFactories);
    CopyItems(source);
}

CMTSharedMetadata::~CMTSharedMetadata()
{
    // The items hold a pointer to the invoker's lock, so they are cleared here while m_invoker is
    // still alive; the extra factories go before them.
    m_extraFactories.reset();
    m_items.Clear();
}

void CMTSharedMetadata::CopyItems(const CMTSharedMetadata& source)
{
    std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(source.m_items.GetConstIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(source.m_items.GetNamesIterator());
    // The two iterators advance together, so the n-th name belongs to the n-th object only while
    // the dictionary yields both in the same order.
    for (objects->First(), names->First(); !objects->IsDone() && !names->IsDone(); objects->Next(), names->Next())
    {
        const Runtime::IDynamicObject* object = objects->GetValue();
        const char* name = names->GetValue();
        if (object == nullptr)
            continue;
        // The kinds are tried in turn and || stops at the first match. A read-only text, for
        // example, fails both parameter lookups and ICaptureString, then matches
        // IConstCaptureString, is added through AddConstString with its default and finally gets
        // the source's current text.
        CopyItem<ICaptureParam, IConstCaptureParam>(
            *object, [&](const IConstParamInfo& info) { return AddParam(name, info); },
            [&](const IConstParamInfo& info) { return AddConstParam(name, info); }) ||
            CopyItem<ICaptureString, IConstCaptureString>(
                *object, [&](const IConstStringInfo& info) { return AddString(name, info); },
                [&](const IConstStringInfo& info) { return AddConstString(name, info); }) ||
            CopyItem<ICaptureCurve, IConstCaptureCurve>(
                *object, [&](const IConstCurveInfo& info) { return AddCurve(name, info); },
                [&](const IConstCurveInfo& info) { return AddConstCurve(name, info); }) ||
            CopyItem<ICaptureSurface, IConstCaptureSurface>(
                *object, [&](const IConstSurfaceInfo& info) { return AddSurface(name, info); },
                [&](const IConstSurfaceInfo& info) { return AddConstSurface(name, info); }) ||
            CopyItem<ICaptureCustomProperty, IConstCaptureCustomProperty>(
                *object, [&](const IConstCustomPropertyInfo& info) { return AddCustomProperty(name, info); },
                [&](const IConstCustomPropertyInfo& info) { return AddConstCustomProperty(name, info); });
    }
}

template <typename TObject, typename IInfo, typename TWrap>
TObject* CMTSharedMetadata::AddItem(const char* name, const IInfo& info, TWrap wrap)
{
    // The lock must allow re-entry by the same thread, because the item's SetValue below takes it
    // again while this guard holds it.
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    auto* object = new TObject(&m_invoker.GetLock());
    object->GetEditableInfo().CopyFrom(info);
    object->SetValue(TCaptureKind<IInfo>::GetDefault(object->GetInfo()));
    // A refused wrapper is deleted by the dictionary, with the object it owns.
    return m_items.AddObject(name, wrap(object), 1) ? object : nullptr;
}

// The two Add methods of a kind create the same object type and differ only in the builder call,
// plain or Const. The caller gets the object itself, not the wrapper, so the owner can still set
// the value of a read-only item.
CMTCaptureParam* CMTSharedMetadata::AddParam(const char* name, const IConstParamInfo& info)
{
    return AddItem<CMTCaptureParam>(name, info,
                                    [](CMTCaptureParam* o) { return Builder().CreateParamObject(o, true, 0); });
}

CMTCaptureParam* CMTSharedMetadata::AddConstParam(const char* name, const IConstParamInfo& info)
{
    return AddItem<CMTCaptureParam>(name, info,
                                    [](CMTCaptureParam* o) { return Builder().CreateConstParamObject(o, true, 0); });
}

CMTCaptureString* CMTSharedMetadata::AddString(const char* name, const IConstStringInfo& info)
{
    return AddItem<CMTCaptureString>(name, info,
                                     [](CMTCaptureString* o) { return Builder().CreateStringObject(o, true, 0); });
}

CMTCaptureString* CMTSharedMetadata::AddConstString(const char* name, const IConstStringInfo& info)
{
    return AddItem<CMTCaptureString>(name, info,
                                     [](CMTCaptureString* o) { return Builder().CreateConstStringObject(o, true, 0); });
}

CMTCaptureCurve* CMTSharedMetadata::AddCurve(const char* name, const IConstCurveInfo& info)
{
    return AddItem<CMTCaptureCurve>(name, info,
                                    [](CMTCaptureCurve* o) { return Builder().CreateCurveObject(o, true, 0); });
}

CMTCaptureCurve* CMTSharedMetadata::AddConstCurve(const char* name, const IConstCurveInfo& info)
{
    return AddItem<CMTCaptureCurve>(name, info,
                                    [](CMTCaptureCurve* o) { return Builder().CreateConstCurveObject(o, true, 0); });
}

CMTCaptureSurface* CMTSharedMetadata::AddSurface(const char* name, const IConstSurfaceInfo& info)
{
    return AddItem<CMTCaptureSurface>(name, info,
                                      [](CMTCaptureSurface* o) { return Builder().CreateSurfaceObject(o, true, 0); });
}

CMTCaptureSurface* CMTSharedMetadata::AddConstSurface(const char* name, const IConstSurfaceInfo& info)
{
    return AddItem<CMTCaptureSurface>(
        name, info, [](CMTCaptureSurface* o) { return Builder().CreateConstSurfaceObject(o, true, 0); });
}

CMTCaptureCustomProperty* CMTSharedMetadata::AddCustomProperty(const char* name, const IConstCustomPropertyInfo& info)
{
    return AddItem<CMTCaptureCustomProperty>(
        name, info, [](CMTCaptureCustomProperty* o) { return Builder().CreateCustomPropertyObject(o, true, 0); });
}

CMTCaptureCustomProperty* CMTSharedMetadata::AddConstCustomProperty(const char* name,
                                                                    const IConstCustomPropertyInfo& info)
{
    return AddItem<CMTCaptureCustomProperty>(
        name, info, [](CMTCaptureCustomProperty* o) { return Builder().CreateConstCustomPropertyObject(o, true, 0); });
}

// Read-only and 1.0, so a proxy of the item cannot unlock it. The name "locked" is shared with
// AddLockedParamDefault: whichever runs second gets null and leaves the first item in place.
CMTCaptureParam* CMTSharedMetadata::AddLockedParam()
{
    return AddConstParam("locked", BooleanInfo(1.0, "Locked", "Item is Locked when loading presets", "Off;On"));
}

CMTCaptureParam* CMTSharedMetadata::AddLockedParamDefault(bool defaultValue)
{
    return AddParam("locked", BooleanInfo(defaultValue ? 1.0 : 0.0, "Locked",
                                          "If true, item is Locked when loading presets", "Off;On"));
}

CMTCaptureParam* CMTSharedMetadata::AddPersistentParam(bool defaultValue)
{
    return AddConstParam("persistent",
                         BooleanInfo(defaultValue ? 1.0 : 0.0, "Persistent", "Object not saved if false", "No;Yes"));
}

// Added read-only, while the lock context below is writable. The temporary description may end
// with the call, because the item keeps its own copy.
CMTCaptureString* CMTSharedMetadata::AddPersistenceContext(const char* text)
{
    return AddConstString("persistence_context", CStringInfo("Persistence Context", "", text));
}

CMTCaptureString* CMTSharedMetadata::AddLockContext(const char* text)
{
    return AddString("lock_context", CStringInfo("Lock Context", "", text));
}

ICaptureParam* CMTSharedMetadata::GetParamItem(const char* name)
{
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    // A null name gives null without a lookup. A read-only item gives null too, since it does not
    // offer ICaptureParam: "locked" is found after AddLockedParamDefault but not after
    // AddLockedParam.
    Runtime::IDynamicObject* object = name != nullptr ? m_items.GetObject(name) : nullptr;
    return object != nullptr
               ? static_cast<ICaptureParam*>(object->GetObject(Runtime::TTypeTraits<ICaptureParam>::GetGUID()))
               : nullptr;
}

void CMTSharedMetadata::AddFactory(const Runtime::IClonableNamedObjectsFactory& factory)
{
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    // The aggregate is created with the first factory, so a null pointer means there are no
    // extras, which the methods below test for.
    if (!m_extraFactories)
        m_extraFactories = std::make_unique<CNamedObjectsFactoryAggregate>();
    m_extraFactories->Add(factory.Clone());
}

void* CMTSharedMetadata::CreateObject(const char* name, const char* interfaceGUID,
                                      System::IThreadInvoker* updateInvoker)
{
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    // An extra factory that answers hides an own item of the same name; a null from the extras
    // falls through to the store's proxies.
    if (m_extraFactories)
    {
        if (void* object = m_extraFactories->CreateObject(name, interfaceGUID, updateInvoker))
            return object;
    }
    return m_proxies.CreateObject(name, interfaceGUID, updateInvoker);
}

bool CMTSharedMetadata::DestroyObject(void* object, const char* interfaceGUID)
{
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    // Only a false from the extras passes the object on to the store's own proxies; a true ends
    // the search.
    if (m_extraFactories && m_extraFactories->DestroyObject(object, interfaceGUID))
        return true;
    return m_proxies.DestroyObject(object, interfaceGUID);
}

Containers::IConstValueIterator<const char*>* CMTSharedMetadata::GetNames()
{
    // Covers making the iterators, not walking them: the guard ends when the call returns, so no
    // item may be added while a caller is still reading names.
    Core::TScopedLock<Core::ILock> guard(m_invoker.GetLock());
    Containers::IConstValueIterator<const char*>* own = m_items.GetNamesIterator();
    if (!m_extraFactories)
        return own;
    Containers::IConstValueIterator<const char*>* extra = m_extraFactories->GetNames();
    if (own == nullptr)
        return extra;
    if (extra == nullptr)
        return own;
    // Reached only when both iterators exist. With an own name "locked" and an extra name "gain",
    // the caller reads "locked" and then "gain".
    return new Containers::TConstValueIteratorMux<const char*>(own, extra);
}

Runtime::IClonableNamedObjectsFactory* CMTSharedMetadata::Clone() const
{
    return new CMTSharedMetadata(*this);
}

} // namespace Orvex::DataModel::Objects
