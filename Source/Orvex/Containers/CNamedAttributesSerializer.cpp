/*
 * Saves a table by taking a sorted list of its pairs and handing it to the stream as one named
 * object. The object name and item prefix come from CNamedAttributesItem, which the deserializer
 * uses as well, so both sides agree on them.
 */
#include "Orvex/Containers/CNamedAttributesSerializer.h"

#include "Orvex/Containers/CNamedAttributesItem.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include <list>

namespace Orvex::Containers
{

CNamedAttributesSerializer::CNamedAttributesSerializer(const IConstNamedAttributes& attributes)
    : m_attributes(attributes)
{
}

bool CNamedAttributesSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const std::list<CNamedAttributesItem> items = CNamedAttributesItem::SortedItems(m_attributes);
    const Serialization::TStdContainerSerializer<CNamedAttributesItem> list(items, CNamedAttributesItem::kPrefix);
    return stream.WriteObject(CNamedAttributesItem::kObjectName, list);
}

} // namespace Orvex::Containers
