#pragma once

#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"
#include "Orvex/Serialization/TypedPointerContent.h"

namespace Orvex::Serialization
{

// Reads a typed pointer into a cloning holder of const T. Objects the holder
// does not own (shared library instances, a target shared between proxies)
// are never changed or deleted: a read either makes a new object or, on an
// incremental stream that carries no class, changes a private clone. Every
// successful read leaves the holder owning what it holds. The holder is not
// owned and must outlive the reader.
template <typename T>
class TOwnershipWithCloneTypeDeSerializer : public virtual IDeSerialize
{
public:
    explicit TOwnershipWithCloneTypeDeSerializer(Core::TOwnershipWithClone<const T>& holder) : m_holder(&holder) {}

    // True when the typed pointer was read; the holder then holds the object
    // read (nothing for a stored "isNull" true), owned. On failure the holder
    // is left as it was and the result is the stream's incremental flag.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        // Owned objects are only ever made by new, so writing through them is sound.
        T* const held = const_cast<T*>(m_holder->Get());

        T* start = nullptr;
        if (m_holder->IsOwned())
            start = held;
        else if (held != nullptr && incremental && !HasType(stream))
            start = held->Clone();

        T* candidate = start;
        TRuntimeDeSerializer<T> reader(&candidate);
        if (!reader.DeSerializeFrom(stream))
        {
            // The reader deletes what it made when it fails, so only a private
            // clone can be left over.
            if (start != held)
                delete start;
            return incremental;
        }
        // A private clone that the reader replaced (or dropped for "isNull")
        // belongs to nobody else.
        if (start != nullptr && start != held && start != candidate)
            delete start;
        m_holder->Set(candidate, 1);
        return true;
    }

private:
    static bool HasType(const IReadDataStream& stream)
    {
        char* type = nullptr;
        const bool found = stream.ReadString(TypedPointerContent::kTypeName, type);
        delete[] type;
        return found;
    }

    Core::TOwnershipWithClone<const T>* m_holder;
};

} // namespace Orvex::Serialization
