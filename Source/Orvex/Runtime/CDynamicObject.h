#pragma once

#include "Orvex/Core/IVoid.h"
#include "Orvex/Runtime/IDynamicObject.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orvex::Runtime
{

// A composite that publishes interface pointers under interface GUID texts.
// Members sit in one small table in the order they were added, each under its
// own copy of the key: a model object has a handful of them, so a scan that
// compares keys (GUID texts differ within their first few characters) is
// cheaper than hashing the whole text, and adding one costs no allocation
// once the table is sized. An owned interface object is deleted with the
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
    // key. When the key is null or already present, deletes the holder and
    // returns false.
    bool AddObject(Core::IVoid* holder, const char* key);

    // Publishes an interface under key (its GUID text); owned 1 deletes it
    // with this object. On failure an owned object is deleted.
    template <typename TItf>
    bool AddInterface(TItf* object, std::int32_t owned, const char* key)
    {
        void (*destroy)(void*) = owned != 0 && object != nullptr ? &DeleteAs<TItf> : nullptr;
        return AddMember(const_cast<void*>(static_cast<const void*>(object)), nullptr, destroy, key);
    }

private:
    // A GUID text ("{8-4-4-4-12}") and its terminator fit.
    static constexpr std::size_t kShortKey = 40;

    struct SMember
    {
        void* object;            // the published pointer when there is no holder
        Core::IVoid* holder;     // a holder given to AddObject, else null
        void (*destroy)(void*);  // deletes an owned object, else null
        char* longKey;           // the copy of a key too long for shortKey, else null
        char shortKey[kShortKey];

        const char* Key() const { return longKey != nullptr ? longKey : shortKey; }
        void* Get() const { return holder != nullptr ? holder->GetVoid() : object; }
    };

    template <typename TItf>
    static void DeleteAs(void* object)
    {
        delete static_cast<TItf*>(object);
    }

    const SMember* Find(const char* key) const;
    // Adds a member, or releases what it was given (the holder, an owned
    // object) and returns false.
    bool AddMember(void* object, Core::IVoid* holder, void (*destroy)(void*), const char* key);
    static void Release(const SMember& member);

    std::vector<SMember> m_members;
};

} // namespace Orvex::Runtime
