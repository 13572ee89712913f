#pragma once

#include "Orvex/Core/IVoid.h"

#include <cstdint>

namespace Orvex::Core
{

// Holds a pointer and an owned flag (1 = owned). An owned object is deleted
// through its virtual destructor when the holder is destroyed, released, or
// given another object; a borrowed one (flag 0) is never deleted by the holder.
template <typename T>
class TOwnership : public virtual IVoid
{
public:
    explicit TOwnership(T* object = nullptr, std::int32_t owned = 1) : m_object(object), m_owned(owned) {}
    ~TOwnership() override { Release(); }

    // Copying would make two owners of one object; TOwnershipWithClone copies
    // by cloning instead.
    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    // Deletes the current object when it is owned, not null and not the new
    // one; then stores the new pointer and flag.
    void Set(T* object, std::int32_t owned)
    {
        if (m_owned != 0 && m_object != nullptr && m_object != object)
            delete m_object;
        m_object = object;
        m_owned = owned;
    }

    // Deletes the object when owned; the holder is left empty with flag 1.
    void Release()
    {
        if (m_owned != 0 && m_object != nullptr)
            delete m_object;
        m_object = nullptr;
        m_owned = 1;
    }

    T* Get() const { return m_object; }
    std::int32_t GetOwned() const { return m_owned; }
    bool IsOwned() const { return m_owned != 0; }

    void* GetVoid() override { return const_cast<void*>(static_cast<const void*>(m_object)); }
    const void* GetVoid() const override { return static_cast<const void*>(m_object); }

protected:
    T* m_object;
    std::int32_t m_owned;
};

} // namespace Orvex::Core
