#pragma once

#include "Orvex/Containers/ICount.h"
#include "Orvex/Core/CStepGrowthStrategy.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/Core/TEqualOperatorCopier.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TDynamicVectorDeSerializer.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"

#include <cstdint>

namespace Orvex::Math
{

// A list of functions of kind T under one owned flag: the operands of the
// n-ary operations and the chain of a composition. Entries may be null.
// Saved as the sub-object "functions": "itemCount", then one typed pointer
// per entry, "item0", "item1", ... (a null entry as "isNull" true). An object
// is used by one thread at a time.
template <typename T>
class TNFunctionsAggregate : public T, public Containers::ICount
{
public:
    using Functions = Core::TDynamicVector<const T*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    // count null entries (a negative count counts as 0); with owned 1 the
    // aggregate deletes the functions that it is given.
    explicit TNFunctionsAggregate(std::int32_t count = 0, std::int32_t owned = 0) : m_owned(owned != 0 ? 1 : 0)
    {
        SetCount(count);
    }

    // The copy owns clones of the source's entries (null entries stay null),
    // whatever the source owned.
    TNFunctionsAggregate(const TNFunctionsAggregate& other) : T(other), Containers::ICount(other), m_owned(1)
    {
        const std::int32_t count = other.m_functions.GetCount();
        m_functions.SetSize(count, true);
        for (std::int32_t i = 0; i < count; ++i)
            m_functions[i] = nullptr;
        for (std::int32_t i = 0; i < count; ++i)
            m_functions[i] = other.m_functions[i] != nullptr ? other.m_functions[i]->Clone() : nullptr;
    }

    TNFunctionsAggregate& operator=(const TNFunctionsAggregate&) = delete;

    ~TNFunctionsAggregate() override
    {
        if (m_owned != 0)
        {
            for (const T* function : m_functions)
                delete function;
        }
        m_functions.SetSize(0, true);
    }

    // A new copy made by the final class's copy constructor; the caller owns it.
    virtual TNFunctionsAggregate* CreateCopy() const = 0;

    T* Clone() const override { return CreateCopy(); }

    std::int32_t GetCount() const override { return m_functions.GetCount(); }

    // Entries from the new count on are deleted when owned; entries gained
    // are null. A negative count counts as 0.
    void SetCount(std::int32_t count) override
    {
        if (count < 0)
            count = 0;
        const std::int32_t previous = m_functions.GetCount();
        if (count == previous)
            return;
        for (std::int32_t i = count; i < previous; ++i)
        {
            if (m_owned != 0)
                delete m_functions[i];
            m_functions[i] = nullptr;
        }
        m_functions.SetSize(count, true);
        for (std::int32_t i = previous; i < count; ++i)
            m_functions[i] = nullptr;
    }

    // Does nothing for an index outside the list. Otherwise, when owned, the
    // entry there is deleted unless it is the same object, and the function
    // (which the aggregate then owns) is stored.
    void SetFunction(std::int32_t index, const T* function)
    {
        if (index < 0 || index >= m_functions.GetCount())
            return;
        const T* previous = m_functions[index];
        if (m_owned != 0 && previous != nullptr && previous != function)
            delete previous;
        m_functions[index] = function;
    }

    // Null for an index outside the list.
    const T* GetFunction(std::int32_t index) const
    {
        return index >= 0 && index < m_functions.GetCount() ? m_functions[index] : nullptr;
    }

    std::int32_t GetOwned() const { return m_owned; }
    // Only meant for a list that is empty or whose entries the caller hands
    // over (or takes back).
    void SetOwned(std::int32_t owned) { m_owned = owned != 0 ? 1 : 0; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        using Writers = Core::TDynamicVector<Serialization::CTypeSerializer>;
        const std::int32_t count = m_functions.GetCount();
        Writers writers(count);
        for (std::int32_t i = 0; i < count; ++i)
            writers[i] = Serialization::CTypeSerializer(m_functions[i]);
        const Serialization::TVectorSerializer<Writers> serializer(writers, kItemPrefix);
        return stream.WriteObject(kFunctionsName, serializer);
    }

    // On success the list takes the saved length and entries, owned: an
    // entry of the stored class is updated in place when owned, a stored
    // "isNull" keeps the entry there (a private clone of one that was not
    // owned). On failure everything the read made is deleted and, on a full
    // stream, the list is emptied; the result is then the incremental flag.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        if (m_owned == 0 && incremental)
        {
            for (const T*& function : m_functions)
                function = function != nullptr ? function->Clone() : nullptr;
            m_owned = 1;
        }
        const bool owned = m_owned != 0;
        const std::int32_t previous = m_functions.GetCount();

        Readers readers(previous);
        for (std::int32_t i = 0; i < previous; ++i)
            readers[i].slot = owned ? const_cast<T*>(m_functions[i]) : nullptr;
        Serialization::TDynamicVectorDeSerializer<Readers> deserializer(readers, kItemPrefix);

        if (stream.ReadObject(kFunctionsName, deserializer))
        {
            const std::int32_t count = readers.GetCount();
            if (owned)
            {
                for (std::int32_t i = count; i < previous; ++i)
                    delete m_functions[i];
            }
            m_functions.SetSize(count, true);
            for (std::int32_t i = previous; i < count; ++i)
                m_functions[i] = nullptr;
            for (std::int32_t i = 0; i < count; ++i)
            {
                const T* item = readers[i].slot;
                const T* entry = m_functions[i];
                if (item != nullptr)
                {
                    if (owned && entry != nullptr && entry != item)
                        delete entry;
                    m_functions[i] = item;
                }
                else if (!owned && entry != nullptr)
                {
                    m_functions[i] = entry->Clone();
                }
            }
            m_owned = 1;
            return true;
        }

        for (std::int32_t i = 0; i < readers.GetCount(); ++i)
        {
            const T* item = readers[i].slot;
            if (item != nullptr && (i >= previous || item != m_functions[i]))
                delete item;
        }
        if (!incremental)
        {
            if (owned)
            {
                for (const T* function : m_functions)
                    delete function;
            }
            m_functions.SetSize(0, true);
        }
        return incremental;
    }

protected:
    Functions m_functions;
    std::int32_t m_owned;

private:
    static constexpr char kFunctionsName[] = "functions";
    static constexpr char kItemPrefix[] = "item";

    // One entry's typed-pointer reader, as an element of the reader list.
    class CItemReader : public virtual Serialization::IDeSerialize
    {
    public:
        bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
        {
            Serialization::TRuntimeDeSerializer<T> reader(&slot);
            return reader.DeSerializeFrom(stream);
        }

        T* slot = nullptr;
    };
    using Readers = Core::TDynamicVector<CItemReader>;
};

} // namespace Orvex::Math
