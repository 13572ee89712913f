#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Orvex::AppEngine
{

// A set of id texts it does not own (each must outlive its use here), in one
// flat table probed linearly: a model's required and exposed ids are looked
// up at every element and link, and a table of views with their hashes
// answers with one or two slots touched and no node to allocate per id.
// Iteration order is the table's. Belongs to one thread.
class CFlatIdSet
{
public:
    bool Contains(std::string_view id) const;
    // Adds the view; false when the id is there already.
    bool Insert(std::string_view id);
    bool IsEmpty() const { return m_count == 0; }
    std::size_t GetCount() const { return m_count; }
    void Clear();

    template <typename F>
    void ForEach(F&& visit) const
    {
        for (const Slot& slot : m_slots)
        {
            if (slot.data != nullptr)
                visit(std::string_view(slot.data, slot.size));
        }
    }

private:
    struct Slot
    {
        std::uint64_t hash;
        const char* data; // null: a free slot
        std::size_t size;
    };

    static std::uint64_t Hash(std::string_view id);
    // The slot holding the id, or the free slot where it would go; the
    // table is never full.
    std::size_t Probe(std::string_view id, std::uint64_t hash) const;
    void Grow();

    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};

} // namespace Orvex::AppEngine
