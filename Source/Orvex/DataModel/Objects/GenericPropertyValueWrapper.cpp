/*
 * Implements the function-holding property value for one-variable and two-variable functions. Each
 * wrapper accounts for one reference on a shared item: Clone adds a reference, while a successful
 * read or the destructor gives one up. Reading works on a private copy and swaps it in only after
 * success, so a failed read leaves the old value in place. GetObject is the lookup by GUID through
 * which IsEqual recognises a wrapper of its own kind.
 */
#include "Orvex/DataModel/Objects/GenericPropertyValueWrapper.h"

#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{
constexpr char kObjectName[] = "object";

bool Matches(const char* key, const char* guid)
{
    return key != nullptr && std::strcmp(key, guid) == 0;
}
} // namespace

template <>
const char* GenericPropertyValueWrapper<Math::IFunction>::GetStaticTypeName()
{
    return "GenericPropertyValueWrapper<IFunction>";
}

template <>
const char* GenericPropertyValueWrapper<Math::IFunction>::GetStaticTypeGUID()
{
    return Runtime::GUIDs::Class::GenericPropertyValueWrapperFunction;
}

template <>
const char* GenericPropertyValueWrapper<Math::IBinaryFunction>::GetStaticTypeName()
{
    return "GenericPropertyValueWrapper<IBinaryFunction>";
}

template <>
const char* GenericPropertyValueWrapper<Math::IBinaryFunction>::GetStaticTypeGUID()
{
    return Runtime::GUIDs::Class::GenericPropertyValueWrapperBinaryFunction;
}

// Answers two keys: the wrapper's class GUID gives the wrapper itself, the function type's GUID
// gives the held function, which is null for an empty wrapper. A null or unknown key gives null.
template <typename TFunction>
const void* GenericPropertyValueWrapper<TFunction>::GetObject(const char* key) const
{
    // IsEqual casts this untyped pointer straight back to the wrapper type, so it must be returned
    // as exactly that type and not as a base.
    if (Matches(key, GetStaticTypeGUID()))
        return this;
    if (Matches(key, Runtime::TTypeTraits<TFunction>::GetGUID()))
        return GetFunction();
    return nullptr;
}

template <typename TFunction>
void* GenericPropertyValueWrapper<TFunction>::GetObject(const char* key)
{
    // The shared function is never changed in place: hand out the read view.
    return const_cast<void*>(static_cast<const GenericPropertyValueWrapper*>(this)->GetObject(key));
}

template <typename TFunction>
bool GenericPropertyValueWrapper<TFunction>::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer writer(GetFunction());
    return stream.WriteObject(kObjectName, writer);
}

template <typename TFunction>
bool GenericPropertyValueWrapper<TFunction>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Read into a private clone, so the functions other values share stay
    // untouched; the reader replaces it when the stored class differs.
    const TFunction* held = GetFunction();
    // An empty wrapper starts from null, leaving the reader to supply the object.
    TFunction* const start = held != nullptr ? held->Clone() : nullptr;
    // The reader may redirect candidate, while start keeps the clone reachable so that it can
    // still be freed.
    TFunction* candidate = start;
    Serialization::TRuntimeDeSerializer<TFunction> reader(&candidate);
    if (!stream.ReadObject(kObjectName, reader))
    {
        // The two are deleted separately only when they differ; otherwise the same clone would be
        // freed twice.
        if (candidate != start)
            delete candidate;
        delete start;
        return false;
    }
    // If the clone is A and the reader put B in candidate, A is freed here and B is kept. If the
    // reader filled A in place, nothing is freed.
    if (start != candidate)
        delete start;
    // Dropping the old item only now is what preserves the value on a failed read. A null
    // candidate then leaves the wrapper empty, and the read still succeeds.
    ReleaseShared();
    if (candidate != nullptr)
        m_shared = new SharedFunction(candidate, 1);
    return true;
}

template <typename TFunction>
IDynamicPropertyValue* GenericPropertyValueWrapper<TFunction>::Clone() const
{
    auto* copy = new GenericPropertyValueWrapper();
    // The copy takes the same item, so it needs its own reference; without AddRef two destructors
    // would release one count.
    copy->m_shared = m_shared;
    if (m_shared != nullptr)
        m_shared->AddRef();
    return copy;
}

template <typename TFunction>
bool GenericPropertyValueWrapper<TFunction>::IsEqual(const IDynamicPropertyValue& other) const
{
    const auto* same = static_cast<const GenericPropertyValueWrapper*>(other.GetObject(GetStaticTypeGUID()));
    // Two empty wrappers are equal. Two wrappers that separately read the same content are not,
    // because each made its own item.
    return same != nullptr && same->m_shared == m_shared;
}

template <typename TFunction>
void GenericPropertyValueWrapper<TFunction>::ReleaseShared()
{
    if (m_shared != nullptr)
        m_shared->Release();
    m_shared = nullptr;
}

// The member bodies live in this file and the header declares these instantiations extern, so
// another function type needs its own line here as well as its name and GUID specialisations.
template class GenericPropertyValueWrapper<Math::IFunction>;
template class GenericPropertyValueWrapper<Math::IBinaryFunction>;

} // namespace Orvex::DataModel::Objects

template struct Orvex::Runtime::TStaticFactory<
    Orvex::DataModel::Objects::GenericPropertyValueWrapper<Orvex::Math::IFunction>,
    Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<
    Orvex::DataModel::Objects::GenericPropertyValueWrapper<Orvex::Math::IBinaryFunction>,
    Orvex::DataModel::Objects::IDynamicPropertyValue>;
