#include "Orvex/AppEngine/SkinModel/CFlatIdSet.h"

#include <cstring>

namespace Orvex::AppEngine
{

namespace
{

// A power of two; the table is kept at most half full, so that a miss ends soon.
constexpr std::size_t kFirstSize = 16;

} // namespace

std::uint64_t CFlatIdSet::Hash(std::string_view id)
{
    // FNV-1a: ids are short, and this is cheaper than a block hash on them.
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : id)
    {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::size_t CFlatIdSet::Probe(std::string_view id, std::uint64_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask)
    {
        const Slot& slot = m_slots[at];
        if (slot.data == nullptr)
            return at;
        if (slot.hash == hash && slot.size == id.size() && std::memcmp(slot.data, id.data(), id.size()) == 0)
            return at;
    }
}

bool CFlatIdSet::Contains(std::string_view id) const
{
    if (m_count == 0)
        return false;
    return m_slots[Probe(id, Hash(id))].data != nullptr;
}

bool CFlatIdSet::Insert(std::string_view id)
{
    // A view of an empty text may have no address: it is kept at one that
    // marks the slot used.
    if (id.data() == nullptr)
        id = std::string_view("", 0);
    if ((m_count + 1) * 2 > m_slots.size())
        Grow();
    const std::uint64_t hash = Hash(id);
    Slot& slot = m_slots[Probe(id, hash)];
    if (slot.data != nullptr)
        return false;
    slot = Slot{hash, id.data(), id.size()};
    ++m_count;
    return true;
}

void CFlatIdSet::Grow()
{
    std::vector<Slot> old(m_slots.empty() ? kFirstSize : m_slots.size() * 2, Slot{0, nullptr, 0});
    old.swap(m_slots);
    const std::size_t mask = m_slots.size() - 1;
    for (const Slot& slot : old)
    {
        if (slot.data == nullptr)
            continue;
        std::size_t at = static_cast<std::size_t>(slot.hash) & mask;
        while (m_slots[at].data != nullptr)
            at = (at + 1) & mask;
        m_slots[at] = slot;
    }
}

void CFlatIdSet::Clear()
{
    m_slots.clear();
    m_count = 0;
}

} // namespace Orvex::AppEngine
