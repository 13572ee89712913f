/*
 * Turns one name and value into a stream object and back, and builds the sorted list on which both
 * the serializer and the deserializer work. A null value becomes empty text on the way in, so the
 * saved form does not tell null from empty. Sorting frees the item order from the table's own walk
 * order, so an item's index depends on the names alone when they are unique.
 */
#include "Orvex/Containers/CNamedAttributesItem.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::Containers
{

namespace
{

constexpr char kName[] = "name";
constexpr char kValue[] = "value";

bool ReadText(const Serialization::IReadDataStream& stream, const char* name, Core::CCharString& text)
{
    char* read = nullptr;
    // A failed read leaves the text untouched, which is what lets an incremental item keep its old
    // string.
    if (!stream.ReadString(name, read))
        return false;
    text.Attach(read);
    if (read == nullptr)
        text = "";
    return true;
}

} // namespace

CNamedAttributesItem::CNamedAttributesItem(const char* name, const char* value)
    : m_name(name), m_value(value != nullptr ? value : "")
{
}

bool CNamedAttributesItem::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const bool nameWritten = stream.WriteString(kName, m_name.GetString());
    const bool valueWritten = stream.WriteString(kValue, m_value.GetString());
    return nameWritten && valueWritten;
}

bool CNamedAttributesItem::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Both reads run before the result is judged, so a missing name does not stop the value from
    // being read.
    const bool nameRead = ReadText(stream, kName, m_name);
    const bool valueRead = ReadText(stream, kValue, m_value);
    return (nameRead && valueRead) || stream.IsIncremental();
}

std::list<CNamedAttributesItem> CNamedAttributesItem::SortedItems(const IConstNamedAttributes& attributes)
{
    std::list<CNamedAttributesItem> items;
    std::unique_ptr<IConstValueIterator<const char*>> names(attributes.GetNamesIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(attributes.GetValuesIterator());
    if (names == nullptr || values == nullptr)
        return items;
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        items.emplace_back(names->GetValue(), values->GetValue());
    // std::list::sort is stable.
    items.sort([](const CNamedAttributesItem& a, const CNamedAttributesItem& b) { return a.m_name < b.m_name; });
    return items;
}

} // namespace Orvex::Containers
