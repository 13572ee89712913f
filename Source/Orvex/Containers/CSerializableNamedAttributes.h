#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Containers
{

// A table of named attributes that writes and reads itself in the form of
// CNamedAttributesSerializer (the object "namedValues").
class CSerializableNamedAttributes : public CNamedAttributes, public virtual Serialization::ISerializable
{
public:
    CSerializableNamedAttributes() = default;
    explicit CSerializableNamedAttributes(const IConstNamedAttributes& other) : CNamedAttributes(other) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;
};

} // namespace Orvex::Containers
