#pragma once

// The list form of the hosting side's tables: prefix + "Count", then one
// object per item under prefix + its index. Stored lists are outside input:
// their counts are bounded before anything is sized.
#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Orvex::Audio::PluginHost
{

// The most items a stored list may announce.
inline constexpr std::int32_t kMaxStoredListCount = 4096;

enum class StoredCount
{
    kAbsent,
    // Negative or above kMaxStoredListCount.
    kRefused,
    kRead
};

inline StoredCount ReadStoredCount(const Serialization::IReadDataStream& stream, const char* prefix,
                                   std::int32_t& count)
{
    std::int32_t stored = 0;
    if (!stream.ReadInt(Serialization::CStdContainerNames(prefix).CountName().GetString(), stored))
        return StoredCount::kAbsent;
    if (stored < 0 || stored > kMaxStoredListCount)
        return StoredCount::kRefused;
    count = stored;
    return StoredCount::kRead;
}

// True when the count and every item were written; every item is attempted.
template <typename TItem>
bool WriteStoredList(Serialization::IWriteDataStream& stream, const char* prefix, const std::vector<TItem>& items)
{
    const Serialization::CStdContainerNames names(prefix);
    bool result = stream.WriteInt(names.CountName().GetString(), static_cast<std::int32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        result = stream.WriteObject(names.ItemName(i).GetString(), items[i]) && result;
    return result;
}

// Reads every item in place; true when each one was read.
template <typename TItem>
bool ReadStoredItems(const Serialization::IReadDataStream& stream, const char* prefix, std::vector<TItem>& items)
{
    const Serialization::CStdContainerNames names(prefix);
    bool result = true;
    for (std::size_t i = 0; i < items.size(); ++i)
        result = stream.ReadObject(names.ItemName(i).GetString(), items[i]) && result;
    return result;
}

// A stored list read into a copy of the items, for the caller to take unless
// the count was refused. Without a count a full read fails and an
// incremental one reads the present items in place; true when the count and
// every item were read (an incremental read forgives missing items).
template <typename TItem>
class TStoredListReader : public Serialization::IDeSerialize
{
public:
    TStoredListReader(std::vector<TItem> items, const char* prefix) : m_items(std::move(items)), m_prefix(prefix) {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        std::int32_t count = static_cast<std::int32_t>(m_items.size());
        const StoredCount stored = ReadStoredCount(stream, m_prefix, count);
        if (stored == StoredCount::kRefused)
        {
            m_refused = true;
            return false;
        }
        if (stored == StoredCount::kAbsent && !stream.IsIncremental())
            return false;
        m_items.resize(static_cast<std::size_t>(count));
        const bool read = ReadStoredItems(stream, m_prefix, m_items);
        return stored == StoredCount::kRead && (read || stream.IsIncremental());
    }

    bool IsRefused() const { return m_refused; }
    std::vector<TItem>& GetItems() { return m_items; }

private:
    std::vector<TItem> m_items;
    const char* m_prefix;
    bool m_refused = false;
};

} // namespace Orvex::Audio::PluginHost
