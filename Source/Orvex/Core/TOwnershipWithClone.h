#pragma once

#include "Orvex/Core/TOwnership.h"

#include <cstdint>

namespace Orvex::Core
{

// A TOwnership whose copies never share: a copy holds a Clone() of the source's
// object and owns it (a source without object gives an empty owning copy).
// T must offer a const Clone() returning a new object convertible to T*.
template <typename T>
class TOwnershipWithClone : public TOwnership<T>
{
public:
    explicit TOwnershipWithClone(T* object = nullptr, std::int32_t owned = 1) : TOwnership<T>(object, owned) {}

    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other.Get()), 1) {}

    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        if (this != &other)
            this->Set(CloneOf(other.Get()), 1);
        return *this;
    }

    // Stores an owned clone of the object (null empties the holder).
    void SetClone(const T* object) { this->Set(CloneOf(object), 1); }

private:
    static T* CloneOf(const T* object) { return object != nullptr ? object->Clone() : nullptr; }
};

} // namespace Orvex::Core
