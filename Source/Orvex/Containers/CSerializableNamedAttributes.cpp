/*
 * Lends the table itself to a short-lived serializer or deserializer, which works through the
 * attribute interfaces, so the saved form is defined outside this class.
 */
#include "Orvex/Containers/CSerializableNamedAttributes.h"

#include "Orvex/Containers/CNamedAttributesDeSerializer.h"
#include "Orvex/Containers/CNamedAttributesSerializer.h"

namespace Orvex::Containers
{

bool CSerializableNamedAttributes::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return CNamedAttributesSerializer(*this).SerializeTo(stream);
}

bool CSerializableNamedAttributes::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return CNamedAttributesDeSerializer(*this).DeSerializeFrom(stream);
}

} // namespace Orvex::Containers
