/*
 * Keeps a small table of published pointers and answers look-ups by key text. Members enter
 * through AddMember, which refuses unusable or taken keys, makes room, copies a key that is not
 * lasting and counts the member last. The table starts in lent storage or on the heap, and Grow
 * moves it to a new heap block, redirecting the keys that lived in the old one.
 */
#include "Orvex/Runtime/CDynamicObject.h"

#include <algorithm>
#include <cstring>

namespace Orvex::Runtime
{

CDynamicObject::CDynamicObject(std::size_t expectedMembers) : m_members(nullptr)
{
    // At least one slot, because AddMember doubles the capacity and doubling zero would never make
    // room.
    Grow(std::max<std::size_t>(expectedMembers, 1));
}

CDynamicObject::CDynamicObject(SMember* storage, std::size_t capacity) : m_members(storage), m_capacity(capacity)
{
    if (m_capacity == 0)
        Grow(4);
}

void CDynamicObject::Reserve(std::size_t capacity)
{
    if (capacity > m_capacity)
        Grow(capacity);
}

CDynamicObject::~CDynamicObject()
{
    for (std::size_t i = 0; i < m_count; ++i)
        Release(m_members[i]);
}

void CDynamicObject::Release(const SMember& member)
{
    // A member has either a holder or a destroy function, or neither when its object is not owned,
    // so nothing is deleted twice.
    delete member.holder;
    if (member.destroy != nullptr)
        member.destroy(member.object);
}

void CDynamicObject::Grow(std::size_t capacity)
{
    // One allocation holds the members and, behind them, a key slot each.
    const std::size_t slotMembers = (capacity * kShortKey + sizeof(SMember) - 1) / sizeof(SMember);
    // The key bytes are rounded up to whole members: with 8-byte pointers a member takes 32 bytes,
    // so capacity 4 needs 160 key bytes, or 5 extra members, 9 in all.
    std::unique_ptr<SMember[]> grown(new SMember[capacity + slotMembers]);
    char* slots = reinterpret_cast<char*>(grown.get() + capacity);
    std::copy(m_members, m_members + m_count, grown.get());
    if (m_keySlots != nullptr)
    {
        std::memcpy(slots, m_keySlots, m_count * kShortKey);
        for (std::size_t i = 0; i < m_count; ++i)
        {
            const char* key = grown[i].key;
            // Only keys inside the old slots move, each keeping its offset; lasting keys and
            // separate copies stay where they are.
            if (key >= m_keySlots && key < m_keySlots + m_count * kShortKey)
                grown[i].key = slots + (key - m_keySlots);
        }
    }
    // This frees the previous heap block, so the keys must already point into the new one.
    m_heap = std::move(grown);
    m_members = m_heap.get();
    m_keySlots = slots;
    m_capacity = capacity;
}

char* CDynamicObject::KeyCopyPlace(std::size_t size)
{
    // The slot index is the next member's, so there must be room before this call. Lent storage
    // has no slots, and size counts the terminator.
    if (m_keySlots != nullptr && size <= kShortKey)
        return m_keySlots + m_count * kShortKey;
    m_keyCopies.emplace_back(new char[size]);
    return m_keyCopies.back().get();
}

const CDynamicObject::SMember* CDynamicObject::Find(const char* key) const
{
    const SMember* const end = m_members + m_count;
    // Callers mostly ask with the constant a member was added under.
    for (const SMember* member = m_members; member != end; ++member)
        if (member->key == key)
            return member;
    // Every GUID text opens with the same "{": its first digit tells most
    // members apart before a whole comparison.
    for (const SMember* member = m_members; member != end; ++member)
    {
        const char* own = member->key;
        // The test for an empty key comes before the second character is read, as nothing may
        // follow the terminator.
        if (own[0] == key[0] && (own[0] == '\0' || (own[1] == key[1] && std::strcmp(own + 1, key + 1) == 0)))
            return member;
    }
    return nullptr;
}

const void* CDynamicObject::GetObject(const char* key) const
{
    if (key == nullptr)
        return nullptr;
    const SMember* found = Find(key);
    return found != nullptr ? found->Get() : nullptr;
}

void* CDynamicObject::GetObject(const char* key)
{
    if (key == nullptr)
        return nullptr;
    const SMember* found = Find(key);
    return found != nullptr ? found->Get() : nullptr;
}

bool CDynamicObject::AddObject(Core::IVoid* holder, const char* key)
{
    if (holder == nullptr)
        return false;
    return AddMember(nullptr, holder, nullptr, key, false);
}

bool CDynamicObject::AddMember(void* object, Core::IVoid* holder, void (*destroy)(void*), const char* key,
                               bool lasting)
{
    SMember member{key, object, holder, destroy};
    // No member can sit under the empty key, so a lookup of it finds nothing.
    if (key == nullptr || *key == '\0' || Find(key) != nullptr)
    {
        // The caller has given up ownership by now, so a refusal must release the object too.
        Release(member);
        return false;
    }
    try
    {
        // Growing comes before the key copy, which needs a free slot in the current block.
        if (m_count == m_capacity)
            Grow(m_capacity * 2);
        if (!lasting)
        {
            const std::size_t size = std::strlen(key) + 1;
            char* copy = KeyCopyPlace(size);
            std::memcpy(copy, key, size);
            member.key = copy;
        }
    }
    catch (...)
    {
        Release(member);
        throw;
    }
    // Counting comes last, so a failed allocation leaves no half-filled member for Find or the
    // destructor.
    m_members[m_count++] = member;
    return true;
}

} // namespace Orvex::Runtime
