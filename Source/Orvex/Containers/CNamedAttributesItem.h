#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/ISerializable.h"

#include <list>

namespace Orvex::Containers
{

class IConstNamedAttributes;

// One (name, value) pair of the saved form of a named-attributes table, an
// object with the strings "name" and "value". Shared by its serializer and
// deserializer only.
class CNamedAttributesItem : public virtual Serialization::ISerializable
{
public:
    static constexpr char kObjectName[] = "namedValues";
    static constexpr char kPrefix[] = "item";

    CNamedAttributesItem() = default;
    CNamedAttributesItem(const char* name, const char* value);

    const char* GetName() const { return m_name.GetString(); }
    const char* GetValue() const { return m_value.GetString(); }

    // True when both strings were written.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // True when both strings were read, or on an incremental stream (a
    // missing string keeps its current text).
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // The table's pairs, a null value taken as "", stable-sorted by name with
    // bytes compared as unsigned.
    static std::list<CNamedAttributesItem> SortedItems(const IConstNamedAttributes& attributes);

private:
    Core::CCharString m_name;
    Core::CCharString m_value;
};

} // namespace Orvex::Containers
