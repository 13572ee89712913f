/*
 * Writes a name and an object to a stream as one entry, or reads them back. The constructor fixes
 * the direction, and a call for the other direction returns false. The value is only pointed to,
 * so it must outlive the item.
 */
#include "Orvex/AppEngine/CNamedItem.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::AppEngine
{

CNamedItem::CNamedItem(const char* name, const Serialization::ISerialize& value) : m_name(name), m_written(&value) {}

CNamedItem::CNamedItem(Serialization::IDeSerialize& value) : m_read(&value) {}

bool CNamedItem::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return m_written != nullptr && stream.WriteString("name", m_name.GetString()) &&
           stream.WriteObject("value", *m_written);
}

bool CNamedItem::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    char* name = nullptr;
    if (m_read == nullptr || !stream.ReadString("name", name))
        return false;
    // Takes over the array that ReadString allocated, so it is released whether or not the value
    // can be read.
    const std::unique_ptr<char[]> owned(name);
    m_name.Assign(name);
    return stream.ReadObject("value", *m_read);
}

Core::CCharString CNamedItem::ItemName(int index)
{
    return IndexedName("item", index);
}

Core::CCharString CNamedItem::IndexedName(const char* prefix, int index)
{
    Core::CCharString name;
    // The prefix "item" with index 3 gives "item3".
    name.Format("%s%d", prefix, index);
    return name;
}

} // namespace Orvex::AppEngine
