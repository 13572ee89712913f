#pragma once

#include <cstdint>

namespace Orvex::Core
{

// A reference-counted shared item. A new item has count 1 (its creator's
// reference); Release of the last reference deletes the item and what it holds.
// T is what the item gives out: a pointer, a reference or a text pointer.
template <typename T>
class IRefCountItem
{
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual std::int32_t GetRefCount() const = 0;
    virtual T Get() const = 0;
    virtual T GetItem() = 0;
    virtual T GetItem() const = 0;
    virtual ~IRefCountItem() = default;
};

} // namespace Orvex::Core
