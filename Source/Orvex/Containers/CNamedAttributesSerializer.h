#pragma once

#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::Containers
{

class IConstNamedAttributes;

// Writes a table as the object "namedValues": a list with the prefix "item" of
// objects holding the strings "name" and "value", sorted by name (bytes
// compared as unsigned); a null value is written as "". The table is not
// owned and must outlive the serializer.
class CNamedAttributesSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CNamedAttributesSerializer(const IConstNamedAttributes& attributes);

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

private:
    const IConstNamedAttributes& m_attributes;
};

} // namespace Orvex::Containers
