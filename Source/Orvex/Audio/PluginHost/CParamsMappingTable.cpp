/*
 * Edits, compares and stores the lists of hosted parameters that controls drive, and guards the
 * reading of a saved table. Serialization nests three levels: the table passes its entries to the
 * stored-list helpers, and each entry does the same with its records. Reading goes over the "map"
 * object twice, CStoredCountsCheck walking the counts before the list reader loads the entries, so
 * a refused count is found while the table is still untouched. Refusal is tracked apart from a
 * read's result, since a missing value also yields false.
 */
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"

#include "Orvex/Audio/PluginHost/StoredList.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <algorithm>
#include <cmath>

namespace Orvex::Audio::PluginHost
{

namespace
{

constexpr const char* kMapName = "map";
constexpr const char* kEntryPrefix = "m";
constexpr const char* kRecordPrefix = "p";
constexpr const char* kPluginName = "pluginPropIndex";
constexpr const char* kParamName = "paramIndex";
constexpr const char* kMinName = "min";
constexpr const char* kMaxName = "max";

using Record = CParamsMappingTable::PluginParamIndex;
using Records = std::vector<Record>;

bool NamesNone(const Record& record)
{
    return record.pluginPropIndex == -1 || record.paramIndex == -1;
}

// Removes the records that match, keeping the others in order.
template <typename TMatch>
bool RemoveMatching(Records& records, TMatch matches)
{
    const auto end = std::remove_if(records.begin(), records.end(), matches);
    const bool removed = end != records.end();
    records.erase(end, records.end());
    return removed;
}

// Walks the stored counts of a "map" (its own and each entry's) before
// anything is read: one count outside the bound refuses the whole table.
class CStoredCountsCheck : public Serialization::IDeSerialize
{
public:
    // `currentCount` stands in when the stream stores no count; a null `itemPrefix` marks the
    // inner level, whose items hold no counts to check.
    CStoredCountsCheck(const char* prefix, std::int32_t currentCount, const char* itemPrefix)
        : m_prefix(prefix), m_count(currentCount), m_itemPrefix(itemPrefix)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        std::int32_t count = m_count;
        if (ReadStoredCount(stream, m_prefix, count) == StoredCount::kRefused)
        {
            m_refused = true;
            return false;
        }
        if (m_itemPrefix == nullptr)
            return true;
        const Serialization::CStdContainerNames names(m_prefix);
        for (std::int32_t i = 0; i < count && !m_refused; ++i)
        {
            // With a stored "mCount" of 3 this visits m0, m1 and m2 and checks the "pCount" of
            // each. The result of ReadObject is ignored because an absent entry is no refusal;
            // only the nested check's flag ends the loop early.
            CStoredCountsCheck item(m_itemPrefix, 0, nullptr);
            stream.ReadObject(names.ItemName(static_cast<std::size_t>(i)).GetString(), item);
            m_refused = item.IsRefused();
        }
        return !m_refused;
    }

    bool IsRefused() const { return m_refused; }

private:
    const char* m_prefix;
    std::int32_t m_count;
    const char* m_itemPrefix;
    bool m_refused = false;
};

} // namespace

bool CParamsMappingTable::PluginParamIndex::operator==(const PluginParamIndex& other) const
{
    // A NaN equals only a NaN.
    const auto same = [](double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); };
    // Plain == is false for two NaNs, so a copy of a record holding one would otherwise differ
    // from its source.
    return pluginPropIndex == other.pluginPropIndex && paramIndex == other.paramIndex && same(min, other.min) &&
           same(max, other.max);
}

bool CParamsMappingTable::PluginParamIndex::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteInt(kPluginName, pluginPropIndex);
    // The call stands left of && so that each value is written even after an earlier write failed.
    result = stream.WriteInt(kParamName, paramIndex) && result;
    result = stream.WriteDouble(kMinName, min) && result;
    return stream.WriteDouble(kMaxName, max) && result;
}

bool CParamsMappingTable::PluginParamIndex::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    bool result = stream.ReadInt(kPluginName, pluginPropIndex);
    result = stream.ReadInt(kParamName, paramIndex) && result;
    // An incremental read keeps a bound it does not mention, so a narrowed range survives a change
    // of the indexes alone.
    if (!stream.ReadDouble(kMinName, min) && !incremental)
        min = 0.0;
    if (!stream.ReadDouble(kMaxName, max) && !incremental)
        max = 1.0;
    return result || incremental;
}

void CParamsMappingTable::PluginParamIndexes::Add(std::int32_t pluginPropIndex, std::int32_t paramIndex)
{
    // The range is left out of the match: adding (0, 5) when (0, 5) already spans 0.2 to 0.8
    // leaves that record and its range alone.
    const bool present = std::any_of(records.begin(), records.end(), [&](const PluginParamIndex& record) {
        return record.pluginPropIndex == pluginPropIndex && record.paramIndex == paramIndex;
    });
    if (!present)
        records.emplace_back(pluginPropIndex, paramIndex);
}

bool CParamsMappingTable::PluginParamIndexes::Remove(std::int32_t pluginPropIndex, std::int32_t paramIndex)
{
    return RemoveMatching(records, [&](const PluginParamIndex& record) {
        return record.pluginPropIndex == pluginPropIndex && record.paramIndex == paramIndex;
    });
}

bool CParamsMappingTable::PluginParamIndexes::RemovePlugin(std::int32_t pluginPropIndex)
{
    return RemoveMatching(records,
                          [&](const PluginParamIndex& record) { return record.pluginPropIndex == pluginPropIndex; });
}

bool CParamsMappingTable::PluginParamIndexes::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return WriteStoredList(stream, kRecordPrefix, records);
}

bool CParamsMappingTable::PluginParamIndexes::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    if (!incremental)
    {
        // The older form: one record in the entry's own object.
        PluginParamIndex old;
        // Both indexes are needed to recognise the older form; with one missing, `old` is dropped
        // and the list below is read, with `records` still untouched.
        const bool plugin = stream.ReadInt(kPluginName, old.pluginPropIndex);
        const bool param = stream.ReadInt(kParamName, old.paramIndex);
        if (plugin && param)
        {
            stream.ReadDouble(kMinName, old.min);
            stream.ReadDouble(kMaxName, old.max);
            records.clear();
            if (!NamesNone(old))
                records.push_back(old);
            return true;
        }
    }
    TStoredListReader<PluginParamIndex> reader(records, kRecordPrefix);
    const bool result = reader.DeSerializeFrom(stream);
    if (reader.IsRefused())
        return false;
    records = std::move(reader.GetItems());
    // Only a lone record is dropped this way; in a list of two or more, one that names nothing
    // stays and keeps its place.
    if (records.size() == 1 && NamesNone(records.front()))
        records.clear();
    return result || incremental;
}

// A negative count becomes 0; cast as it stands, -1 would ask for the largest size_t.
CParamsMappingTable::CParamsMappingTable(std::int32_t count)
    : m_entries(static_cast<std::size_t>(std::max(count, 0)))
{
}

bool CParamsMappingTable::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // WriteObject is given an ISerialize, which the plain vector is not, so this adapter wraps it;
    // it holds a reference and lives only for the call below.
    struct CEntriesWriter : Serialization::ISerialize
    {
        explicit CEntriesWriter(const Entries& entries) : m_entries(entries) {}
        bool SerializeTo(Serialization::IWriteDataStream& target) const override
        {
            return WriteStoredList(target, kEntryPrefix, m_entries);
        }
        const Entries& m_entries;
    } writer(m_entries);
    stream.WriteObject(kMapName, writer);
    return true;
}

bool CParamsMappingTable::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // The present size is the count to walk when the stream gives none. This pass must cover the
    // entries before the load, because an entry that refuses its "pCount" while loading just
    // returns false, like one that is incomplete.
    CStoredCountsCheck check(kEntryPrefix, static_cast<std::int32_t>(m_entries.size()), kRecordPrefix);
    stream.ReadObject(kMapName, check);
    if (check.IsRefused())
        return false;
    TStoredListReader<PluginParamIndexes> reader(m_entries, kEntryPrefix);
    const bool result = stream.ReadObject(kMapName, reader);
    m_entries = std::move(reader.GetItems());
    return result || stream.IsIncremental();
}

} // namespace Orvex::Audio::PluginHost

// Stands outside the namespace because an explicit instantiation must appear in a scope that
// encloses the template's own. It emits the factory's members in this translation unit.
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::PluginHost::CParamsMappingTable,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
