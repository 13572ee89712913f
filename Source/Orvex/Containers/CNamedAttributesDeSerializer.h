#pragma once

#include "Orvex/Serialization/IDeSerialize.h"

namespace Orvex::Containers
{

class INamedAttributes;

// Reads the form of CNamedAttributesSerializer back into a table. A full
// stream replaces the table's content (an unreadable one empties the table
// and fails); an incremental stream overwrites the current pairs, sorted by
// name, item by index. The table is not owned and must outlive the
// deserializer.
class CNamedAttributesDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CNamedAttributesDeSerializer(INamedAttributes& attributes);

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    INamedAttributes& m_attributes;
};

} // namespace Orvex::Containers
