#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <utility>

namespace Orvex::AppEngine
{

// One entry of a serialised table of named objects (definitions, templates):
// the string "name" and the object "value". Entries are stored under the
// names "item0", "item1", ... after the integer "itemsCount".
class CNamedItem : public virtual Serialization::ISerialize, public virtual Serialization::IDeSerialize
{
public:
    static constexpr const char* kCountName = "itemsCount";

    // For writing: the name and the value to write.
    CNamedItem(const char* name, const Serialization::ISerialize& value);
    // For reading: the value reads itself; the name is kept here.
    explicit CNamedItem(Serialization::IDeSerialize& value);

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    const char* GetName() const { return m_name.GetString(); }

    // Writes the count and one item per entry of a table of (name, owning
    // pointer to an ISerialize) pairs, in the table's order.
    template <typename Table>
    static bool WriteTable(Serialization::IWriteDataStream& stream, const Table& table)
    {
        bool ok = stream.WriteInt(kCountName, static_cast<std::int32_t>(table.GetCount()));
        int index = 0;
        for (const auto& entry : table)
        {
            if (!ok)
                break;
            ok = stream.WriteObject(ItemName(index++).GetString(), CNamedItem(entry.first, *entry.second));
        }
        return ok;
    }

    // Reads the count, then each item into a new object made by create();
    // add(name, object) takes every object read. Stops with false at the
    // first item that fails.
    template <typename Create, typename Add>
    static bool ReadTable(const Serialization::IReadDataStream& stream, Create create, Add add)
    {
        std::int32_t count = 0;
        if (!stream.ReadInt(kCountName, count))
            return false;
        for (std::int32_t i = 0; i < count; ++i)
        {
            auto object = create();
            CNamedItem item(*object);
            if (!stream.ReadObject(ItemName(i).GetString(), item))
                return false;
            add(item.GetName(), std::move(object));
        }
        return true;
    }

    // "item" followed by the index in decimal.
    static Core::CCharString ItemName(int index);
    // The same with any prefix ("child").
    static Core::CCharString IndexedName(const char* prefix, int index);

private:
    Core::CCharString m_name;
    const Serialization::ISerialize* m_written = nullptr;
    Serialization::IDeSerialize* m_read = nullptr;
};

} // namespace Orvex::AppEngine
