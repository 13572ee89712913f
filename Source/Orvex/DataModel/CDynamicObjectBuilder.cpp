/*
 * Wraps a model object in a dynamic object that publishes it under the GUIDs of its interfaces,
 * along with helpers that work on it: serialisers, and for custom properties a file loader or
 * saver. Each form checks for null, allocates, then publishes the read-only side and, where there
 * is one, the writable side. The helpers hold plain pointers to the model object, so the class
 * layout exists mainly to fix the order of destruction: helpers first, an owned model object last.
 * The owner flag passed with each member must match how that member was allocated.
 */
#include "Orvex/DataModel/CDynamicObjectBuilder.h"

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/CCustomPropertyFileLoader.h"
#include "Orvex/DataModel/CCustomPropertyFileSaver.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Core/IConstCapture.h"
#include "Orvex/DataModel/ICollection.h"
#include "Orvex/DataModel/IConstObjectInfo.h"
#include "Orvex/DataModel/IFileLoader.h"
#include "Orvex/DataModel/IFileSaver.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"
#include "Orvex/DataModel/Objects/ICustomPropertyInitFactory.h"
#include "Orvex/DataModel/Serialization/CCustomPropertyDeSerializer.h"
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/CObjectsGroupContentValueSerializer.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueSerializer.h"
#include "Orvex/DataModel/Serialization/ModelValueDeSerializer.h"
#include "Orvex/DataModel/Serialization/ModelValueSerializer.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Runtime/TypeGUIDs.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::DataModel
{

namespace
{

namespace Interface = Runtime::GUIDs::Interface;

// Members of the read-only form: the object, its value-changed event, its
// capture, its info and its value writer.
constexpr std::size_t kConstFormMembers = 5;
// The writable form adds the writable interface, the capture control and the
// reader under its two interfaces.
constexpr std::size_t kWritableFormMembers = kConstFormMembers + 4;

// Adds the caller's hint to the form's own member count. A negative hint must not reach the cast,
// where it would turn into a huge unsigned number: 5 listed with extra 3 gives 8, with extra -1 it
// stays 5.
std::size_t MemberCount(std::size_t listed, int extra)
{
    return listed + (extra > 0 ? static_cast<std::size_t>(extra) : 0);
}

// Keeps a handed-over object. As a base listed before CDynamicObject it is
// destroyed after it, so the serialisers, loader and saver (which point at
// the object) always go before the object itself.
class CHandedOverObject
{
protected:
    CHandedOverObject() = default;
    ~CHandedOverObject()
    {
        // Still null when the object was not handed over; the caller then keeps the duty to delete
        // it.
        if (m_destroy != nullptr)
            m_destroy(m_handedOver);
    }

    // Set together with m_destroy by AddMainObject. The type is erased because this base is not a
    // template; m_destroy knows which type to cast back to.
    void* m_handedOver = nullptr;
    void (*m_destroy)(void*) = nullptr;
};

// The member slots a model object lends its dynamic object: as a base listed
// before CDynamicObject they outlive its destructor.
template <std::size_t Members>
class TLentMembers
{
protected:
    // As an earlier base, the array is also constructed before its address goes to the
    // CDynamicObject constructor.
    Runtime::CDynamicObject::SMember m_lent[Members];
};

// A model object of Members members of its own (callers' extra members go to
// the heap). Every key it adds itself is a GUID constant, kept uncopied.
template <std::size_t Members>
class TModelDynamicObject : private CHandedOverObject,
                            private TLentMembers<Members>,
                            public Runtime::CDynamicObject
{
public:
    // extra: the members callers will add, only a sizing hint.
    explicit TModelDynamicObject(int extra) : Runtime::CDynamicObject(this->m_lent, Members)
    {
        // Asks once for room for the form's own members and the caller's: the writable form's 9
        // with extra 2 make 11.
        Reserve(MemberCount(Members, extra));
    }

    // The object's main member: published as a view; kept (and deleted last)
    // when owned.
    template <typename TItf>
    void AddMainObject(TItf* object, bool owned, const char* key)
    {
        // There is one place to keep an owned object, so this may be called with owned true only
        // once per dynamic object; a second call would overwrite the first pointer and that object
        // would never be deleted.
        if (owned && object != nullptr)
        {
            // The const is cast away only because m_handedOver is a plain void pointer. The
            // address stored is that of the TItf part, so it may be cast back to TItf and to no
            // other type.
            m_handedOver = const_cast<void*>(static_cast<const void*>(object));
            // A lambda without captures converts to a plain function pointer, yet its body still
            // knows TItf. Deleting through TItf needs a virtual destructor there whenever the
            // object is of a derived class.
            m_destroy = [](void* handedOver) { delete static_cast<TItf*>(handedOver); };
        }
        // Published with owner flag 0 even when owned. The delete belongs to m_destroy alone; flag
        // 1 here would delete the object twice, and the first time while helpers may still point
        // at it.
        AddInterfaceUnderLastingKey<TItf>(object, 0, key);
    }
};

// The dynamic object of a model object with its writer (and reader) inside
// it rather than each allocated on its own. Members go before the
// CDynamicObject base, and with it before the handed-over object.
template <typename TWriter>
class TWithWriter : public TModelDynamicObject<kConstFormMembers>
{
public:
    // Only constructs the parts; nothing is published until FillConstForm runs on the finished
    // object.
    template <typename TConst>
    TWithWriter(int extra, const TConst* object) : TModelDynamicObject<kConstFormMembers>(extra), m_writer(object)
    {
    }

    // Public so that the building function can publish its address. It is part of this object, so
    // it must be added with owner flag 0.
    TWriter m_writer;
};

// The writable counterpart of TWithWriter, with nine member slots and with both serialisers inside
// the one allocation. Like the writer there, they are destroyed before the CDynamicObject base,
// which therefore must hold them as views only.
template <typename TWriter, typename TReader>
class TWithWriterAndReader : public TModelDynamicObject<kWritableFormMembers>
{
public:
    // The reader is made first, as when each is allocated.
    template <typename TWritable, typename TConst>
    TWithWriterAndReader(int extra, TWritable* object, const TConst* constSide)
        : TModelDynamicObject<kWritableFormMembers>(extra), m_reader(object), m_writer(constSide)
    {
    }

    // Members are initialised in the order of their declaration, whatever the initialiser list
    // says, so it is this position before m_writer that makes the reader first.
    TReader m_reader;
    TWriter m_writer;
};

// Fills in the read-only form of a model object whose read-only interface is
// TConst. The writer may be null; writerOwned 1 hands it over.
template <typename TBuilt, typename TConst>
TBuilt* FillConstForm(TBuilt* built, const TConst* object, bool owned, const char* key,
                      Serialization::IValueSerialize* writer, std::int32_t writerOwned)
{
    // Ownership is recorded here, under the read-only interface: an owned object is later deleted
    // as a const TConst.
    built->template AddMainObject<const TConst>(object, owned, key);
    // The same object again under its other interfaces, as views. The explicit template argument
    // converts the pointer to that base, so each key holds the address of the type it names;
    // passing an unconverted pointer could give a wrong one.
    built->template AddInterfaceUnderLastingKey<const Core::IValueChangedEventProvider>(
        object, 0, Interface::IValueChangedEventProvider);
    built->template AddInterfaceUnderLastingKey<const Core::IConstCapture>(object, 0, Interface::IConstCapture);
    // The info is reached through a reference from the object and is published as a view, so it
    // has to stay valid as long as the dynamic object is in use.
    built->template AddInterfaceUnderLastingKey<const IConstObjectInfo>(&object->GetInfo(), 0,
                                                                        Runtime::GUIDs::TypeGUID::IConstObjectInfo);
    // The flag is 1 for a writer allocated on its own and 0 for one that lives inside built. A
    // null writer just leaves its slot free.
    if (writer != nullptr)
        built->template AddInterfaceUnderLastingKey<Serialization::IValueSerialize>(writer, writerOwned,
                                                                                    Interface::IValueSerialize);
    // Returned in its own type, so the caller can go on to add the writable side or further
    // members.
    return built;
}

// The read-only form of Members members with a writer handed over.
template <std::size_t Members, typename TConst>
TModelDynamicObject<Members>* BuildConstForm(const TConst* object, bool owned, int extra, const char* key,
                                             Serialization::IValueSerialize* writer)
{
    // The writer was allocated by the caller, so flag 1 leaves its deletion to the dynamic object.
    return FillConstForm(new TModelDynamicObject<Members>(extra), object, owned, key, writer, 1);
}

// Adds the writable interface under key and the capture control.
template <typename TWritable>
void AddWritableSide(Runtime::CDynamicObject& built, TWritable* object, const char* key)
{
    // Views again: if the object is owned, AddMainObject has already recorded that.
    built.AddInterfaceUnderLastingKey<TWritable>(object, 0, key);
    built.AddInterfaceUnderLastingKey<Core::ICapture>(object, 0, Interface::ICapture);
}

// The reader may be null; owned 1 hands it over.
void AddReader(Runtime::CDynamicObject& built, Serialization::IValueSerializable* reader, std::int32_t owned = 1)
{
    if (reader == nullptr)
        return;
    // One reader under two keys, so only the first entry may carry the ownership; flag 1 on both
    // would delete it twice.
    built.AddInterfaceUnderLastingKey<Serialization::IValueSerializable>(reader, owned, Interface::IValueSerializable);
    built.AddInterfaceUnderLastingKey<Serialization::IValueDeSerialize>(reader, 0, Interface::IValueDeSerialize);
}

// Gives the key for parameters, strings, curves, surfaces and custom properties; groups,
// collections and actions use their own GetStaticTypeGUID. The key is stored uncopied, so the
// returned text must outlast the dynamic object.
template <typename TConst>
const char* GUIDOf()
{
    return Runtime::TTypeTraits<TConst>::GetGUID();
}

// Parameters and strings (ModelValueSerializer / ModelValueDeSerializer),
// curves and surfaces (the typed pair, whose readers have no hooks). The
// reader is made first, then the read-only form.
template <template <typename> class TWriter, template <typename> class TReader, typename TWritable, typename TConst>
Runtime::CDynamicObject* BuildWritableObject(TWritable* object, bool owned, int extra)
{
    // Returns before anything is allocated, so a null object yields no empty wrapper.
    if (object == nullptr)
        return nullptr;
    const TConst* constSide = object;
    // A single allocation holds the dynamic object, its member slots, the reader and the writer.
    auto* built = new TWithWriterAndReader<TWriter<TConst>, TReader<TWritable>>(extra, object, constSide);
    // Flag 0, as the writer is part of built and must not be deleted by itself.
    FillConstForm(built, constSide, owned, GUIDOf<TConst>(), &built->m_writer, 0);
    AddWritableSide(*built, object, GUIDOf<TWritable>());
    // The count must fit kWritableFormMembers: five members from FillConstForm, two from
    // AddWritableSide and two here make nine.
    AddReader(*built, &built->m_reader, 0);
    return built;
}

template <template <typename> class TWriter, typename TConst>
Runtime::CDynamicObject* BuildConstObject(const TConst* object, bool owned, int extra)
{
    if (object == nullptr)
        return nullptr;
    // The read-only form in one allocation: five members, the last being the writer inside built.
    auto* built = new TWithWriter<TWriter<TConst>>(extra, object);
    return FillConstForm(built, object, owned, GUIDOf<TConst>(), &built->m_writer, 0);
}

} // namespace

// The pointers are stored as given and passed on when objects are built: the policy to the
// serialisers of groups, the factory and the invoker to the helpers of custom properties. Without
// a factory those helpers get a null initialiser.
CDynamicObjectBuilder::CDynamicObjectBuilder(IDataModelPersistencyPolicy* policy,
                                             Objects::ICustomPropertyInitFactory* initFactory,
                                             System::IThreadInvoker* invoker)
    : m_policy(policy), m_initFactory(initFactory), m_invoker(invoker)
{
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildParamObject(ICaptureParam* object, bool owned, int extra) const
{
    // The read-only interface appears in no function argument and so cannot be deduced. Explicit
    // template arguments are filled from the left, which is why the writable one is named too.
    return BuildWritableObject<Serialization::ModelValueSerializer, Serialization::ModelValueDeSerializer,
                               ICaptureParam, IConstCaptureParam>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildStringObject(ICaptureString* object, bool owned, int extra) const
{
    return BuildWritableObject<Serialization::ModelValueSerializer, Serialization::ModelValueDeSerializer,
                               ICaptureString, IConstCaptureString>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildCurveObject(ICaptureCurve* object, bool owned, int extra) const
{
    // The typed serialiser pair takes the place of the plain one; layout and ownership are as for
    // parameters.
    return BuildWritableObject<Serialization::ModelTypedValueSerializer, Serialization::ModelTypedValueDeSerializer,
                               ICaptureCurve, IConstCaptureCurve>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildSurfaceObject(ICaptureSurface* object, bool owned, int extra) const
{
    return BuildWritableObject<Serialization::ModelTypedValueSerializer, Serialization::ModelTypedValueDeSerializer,
                               ICaptureSurface, IConstCaptureSurface>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildCustomPropertyObject(ICaptureCustomProperty* object, bool owned,
                                                                          int extra) const
{
    if (object == nullptr)
        return nullptr;
    // The loader and the reader each get an initialiser of their own: each
    // owns and deletes the one it was given.
    Objects::ICustomPropertyInit* loaderInit = m_initFactory != nullptr ? m_initFactory->Create() : nullptr;
    // Until it is added below with flag 1, nothing owns the loader; the same holds for the reader.
    auto* loader = new CCustomPropertyFileLoader(object, loaderInit, m_invoker);
    Objects::ICustomPropertyInit* readerInit = m_initFactory != nullptr ? m_initFactory->Create() : nullptr;
    auto* reader = new Serialization::CCustomPropertyDeSerializer(object, readerInit, m_invoker);

    const IConstCaptureCustomProperty* constSide = object;
    // The tenth slot is for the file loader. Unlike in BuildWritableObject, the writer, reader and
    // loader are separate allocations here, each handed over with flag 1; the CDynamicObject base
    // still goes before an owned property does.
    auto* built = BuildConstForm<kWritableFormMembers + 1>(
        constSide, owned, extra, GUIDOf<IConstCaptureCustomProperty>(),
        new Serialization::ModelTypedValueSerializer<IConstCaptureCustomProperty>(constSide));
    AddWritableSide(*built, object, GUIDOf<ICaptureCustomProperty>());
    built->AddInterfaceUnderLastingKey<IFileLoader>(loader, 1, Interface::IFileLoader);
    // Uses the default owner flag 1, since this reader is on the heap.
    AddReader(*built, reader);
    return built;
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildConstSurfaceObject(const IConstCaptureSurface* object, bool owned,
                                                                        int extra) const
{
    // The read-only interface is deduced from the argument, so naming the writer template is
    // enough.
    return BuildConstObject<Serialization::ModelTypedValueSerializer>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildConstCurveObject(const IConstCaptureCurve* object, bool owned,
                                                                      int extra) const
{
    return BuildConstObject<Serialization::ModelTypedValueSerializer>(object, owned, extra);
}

Runtime::CDynamicObject* CDynamicObjectBuilder::BuildConstCustomPropertyObject(
    const IConstCaptureCustomProperty* object, bool owned, int extra) const
{
    if (object == nullptr)
        return nullptr;
    // Five members of the read-only form and one for the file saver.
    auto* built = BuildConstForm<kConstFormMembers + 1>(
        object, owned, extra, GUIDOf<IConstCaptureCustomProperty>(),
        new Serialization::ModelTypedValueSerializer<IConstCaptureCustomProperty>(object));
    // A saver only reads the property, so the read-only side is enough for it. Flag 1 hands it
    // over, and it goes before an owned property.
    built->AddInterfaceUnderLastingKey<IFileSaver>(new CCustomPropertyFileSaver(object), 1, Interface::IFileSaver);
    return built;
}

// The Create methods with a Build twin differ from it only in the return type: Build gives the
// concrete CDynamicObject, Create the interface.
Runtime::IDynamicObject* CDynamicObjectBuilder::CreateParamObject(ICaptureParam* object, bool owned, int extra) const
{
    return BuildParamObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateStringObject(ICaptureString* object, bool owned, int extra) const
{
    return BuildStringObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateCurveObject(ICaptureCurve* object, bool owned, int extra) const
{
    return BuildCurveObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateSurfaceObject(ICaptureSurface* object, bool owned,
                                                                    int extra) const
{
    return BuildSurfaceObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateCustomPropertyObject(ICaptureCustomProperty* object, bool owned,
                                                                           int extra) const
{
    return BuildCustomPropertyObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateObjectsGroupObject(IObjectsGroup* object, bool owned,
                                                                         int extra) const
{
    if (object == nullptr)
        return nullptr;
    // Reader and writer get the same policy, so a group's content is saved and loaded under one
    // set of rules. The policy is passed as a plain pointer.
    auto* reader = new Serialization::CObjectsGroupContentValueDeSerializer(object, m_policy);
    const IConstObjectsGroup* constSide = object;
    // Nine slots, all used: five here, then two each from AddWritableSide and AddReader.
    auto* built = BuildConstForm<kWritableFormMembers>(
        constSide, owned, extra, IConstObjectsGroup::GetStaticTypeGUID(),
        new Serialization::CObjectsGroupContentValueSerializer(constSide, m_policy));
    AddWritableSide(*built, object, IObjectsGroup::GetStaticTypeGUID());
    AddReader(*built, reader);
    return built;
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstParamObject(const IConstCaptureParam* object, bool owned,
                                                                       int extra) const
{
    return BuildConstObject<Serialization::ModelValueSerializer>(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstStringObject(const IConstCaptureString* object, bool owned,
                                                                        int extra) const
{
    return BuildConstObject<Serialization::ModelValueSerializer>(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstCurveObject(const IConstCaptureCurve* object, bool owned,
                                                                       int extra) const
{
    return BuildConstCurveObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstSurfaceObject(const IConstCaptureSurface* object, bool owned,
                                                                         int extra) const
{
    return BuildConstSurfaceObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstCustomPropertyObject(
    const IConstCaptureCustomProperty* object, bool owned, int extra) const
{
    return BuildConstCustomPropertyObject(object, owned, extra);
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstObjectsGroupObject(const IConstObjectsGroup* object,
                                                                              bool owned, int extra) const
{
    if (object == nullptr)
        return nullptr;
    // The five read-only members alone; the writer gets the policy here as well, so this form
    // saves by the same rules as the writable one.
    return BuildConstForm<kConstFormMembers>(object, owned, extra, IConstObjectsGroup::GetStaticTypeGUID(),
                                             new Serialization::CObjectsGroupContentValueSerializer(object, m_policy));
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateCollectionObject(ICollection* object, bool owned, int extra) const
{
    if (object == nullptr)
        return nullptr;
    // Collections publish just their two interfaces, without events, capture, info or serialisers.
    // With extra 3, room for five members is reserved.
    auto* built = new TModelDynamicObject<2>(extra);
    // A view only. The owner is recorded under ICollection on the next line, so an owned
    // collection is deleted through its writable interface, where the other writable forms delete
    // through the read-only one.
    built->AddInterfaceUnderLastingKey<IConstCollection>(object, 0, IConstCollection::GetStaticTypeGUID());
    built->AddMainObject<ICollection>(object, owned, ICollection::GetStaticTypeGUID());
    return built;
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateConstCollectionObject(const IConstCollection* object, bool owned,
                                                                            int extra) const
{
    if (object == nullptr)
        return nullptr;
    auto* built = new TModelDynamicObject<1>(extra);
    // Const does not prevent ownership: C++ allows delete on a pointer to const, and the deleter
    // casts back to exactly that type.
    built->AddMainObject<const IConstCollection>(object, owned, IConstCollection::GetStaticTypeGUID());
    return built;
}

Runtime::IDynamicObject* CDynamicObjectBuilder::CreateActionObject(const Objects::IConstAction* object, bool owned,
                                                                   int extra) const
{
    if (object == nullptr)
        return nullptr;
    // An action has a single slot, for its read-only interface; whatever else it should offer is
    // for the caller to add, announced through extra.
    auto* built = new TModelDynamicObject<1>(extra);
    built->AddMainObject<const Objects::IConstAction>(object, owned, Objects::IConstAction::GetStaticTypeGUID());
    return built;
}

} // namespace Orvex::DataModel
