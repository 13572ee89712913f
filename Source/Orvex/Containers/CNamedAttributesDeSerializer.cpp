/*
 * Rebuilds a table from a stream by way of a temporary list of items. The list starts empty, or
 * with the current sorted pairs for an incremental stream; the list reader then fills it, and its
 * items go back into the table through SetAttribute.
 */
#include "Orvex/Containers/CNamedAttributesDeSerializer.h"

#include "Orvex/Containers/CNamedAttributesItem.h"
#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TStdContainerDeSerializer.h"

#include <list>

namespace Orvex::Containers
{

CNamedAttributesDeSerializer::CNamedAttributesDeSerializer(INamedAttributes& attributes) : m_attributes(attributes) {}

bool CNamedAttributesDeSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    // An incremental stream's items overwrite the current pairs by index.
    std::list<CNamedAttributesItem> items;
    if (incremental)
        items = CNamedAttributesItem::SortedItems(m_attributes);

    Serialization::TStdContainerDeSerializer<CNamedAttributesItem> list(items, CNamedAttributesItem::kPrefix);
    const bool read = stream.ReadObject(CNamedAttributesItem::kObjectName, list);

    // Old names must go first: an item renamed from "a" to "b" would otherwise leave "a" behind.
    // After a failed incremental read the list still refills the table.
    m_attributes.Clear();
    if (!read && !incremental)
        return false;
    for (const CNamedAttributesItem& item : items)
        m_attributes.SetAttribute(item.GetName(), item.GetValue());
    return true;
}

} // namespace Orvex::Containers
