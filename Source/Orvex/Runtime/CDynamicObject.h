#pragma once

#include "Orvex/Core/IVoid.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::Runtime
{

// A composite that publishes interface pointers under interface GUID texts.
// Members sit in one small table in the order they were added: a model object
// has a handful of them, so a scan is cheaper than hashing the whole text.
// A key given as lasting (a GUID constant) is kept as a pointer and found by
// its address first; any other key is copied, a short one into a slot of the
// table's own allocation. A derived class may lend the table's first slots
// from its own storage, so a model object costs no allocation for its members. An owned interface object is deleted with the
// dynamic object. Belongs to one thread.
class CDynamicObject : public virtual IDynamicObject
{
public:
    // expectedMembers only sizes the table.
    explicit CDynamicObject(std::size_t expectedMembers = 4);
    ~CDynamicObject() override;

    CDynamicObject(const CDynamicObject&) = delete;
    CDynamicObject& operator=(const CDynamicObject&) = delete;

    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // Takes the holder over and publishes what it holds under a copy of the
    // key. When the key is null, empty or already present, deletes the holder
    // and returns false.
    bool AddObject(Core::IVoid* holder, const char* key);

    // Publishes an interface under key (its GUID text); owned 1 deletes it
    // with this object. On failure an owned object is deleted.
    template <typename TItf>
    bool AddInterface(TItf* object, std::int32_t owned, const char* key)
    {
        return AddMember(Erase(object), nullptr, DestroyOf(object, owned), key, false);
    }

    // The same for a key that outlives this object (a GUID constant): it is
    // not copied.
    template <typename TItf>
    bool AddInterfaceUnderLastingKey(TItf* object, std::int32_t owned, const char* key)
    {
        return AddMember(Erase(object), nullptr, DestroyOf(object, owned), key, true);
    }

    // One slot of the table; derived classes lend an array of them.
    struct SMember
    {
        const char* key;         // the caller's lasting key or this object's copy
        void* object;            // the published pointer when there is no holder
        Core::IVoid* holder;     // a holder given to AddObject, else null
        void (*destroy)(void*);  // deletes an owned object, else null

        void* Get() const { return holder != nullptr ? holder->GetVoid() : object; }
    };

protected:
    // The first capacity members go to storage, which must outlive this
    // object's destructor (a base listed before this one); more go to the heap.
    CDynamicObject(SMember* storage, std::size_t capacity);

    // Makes room for capacity members in all (a sizing hint).
    void Reserve(std::size_t capacity);

private:
    // A GUID text ("{8-4-4-4-12}") and its terminator fit.
    static constexpr std::size_t kShortKey = 40;

    template <typename TItf>
    static void* Erase(TItf* object)
    {
        return const_cast<void*>(static_cast<const void*>(object));
    }

    template <typename TItf>
    static void (*DestroyOf(TItf* object, std::int32_t owned))(void*)
    {
        return owned != 0 && object != nullptr ? &DeleteAs<TItf> : nullptr;
    }

    template <typename TItf>
    static void DeleteAs(void* object)
    {
        delete static_cast<TItf*>(object);
    }

    const SMember* Find(const char* key) const;
    // Adds a member, or releases what it was given (the holder, an owned
    // object) and returns false.
    bool AddMember(void* object, Core::IVoid* holder, void (*destroy)(void*), const char* key, bool lasting);
    // Where a copy of a key of size bytes goes for the next member.
    char* KeyCopyPlace(std::size_t size);
    void Grow(std::size_t capacity);
    static void Release(const SMember& member);

    SMember* m_members;
    std::size_t m_count = 0;
    std::size_t m_capacity = 0;
    // The members past the lent storage, followed by a short key slot per
    // member (the heap's own table only).
    std::unique_ptr<SMember[]> m_heap;
    char* m_keySlots = nullptr;
    // Copies that have no slot.
    std::vector<std::unique_ptr<char[]>> m_keyCopies;
};

} // namespace Orvex::Runtime
