#pragma once

#include "Orvex/Core/IRefCountItem.h"

#include <utility>

namespace Orvex::Core
{

// A counted pointer to a shared item, usable as a vector element: taking an
// item or copying adds a reference; overwriting or destroying releases one.
template <typename T>
class RefCountItemPtr
{
public:
    using Item = IRefCountItem<T>;

    RefCountItemPtr() = default;

    // Adds a reference to the item (when not null).
    explicit RefCountItemPtr(Item* item) : m_item(item)
    {
        if (m_item != nullptr)
            m_item->AddRef();
    }

    // Takes over a reference the caller already holds (a new item's first).
    static RefCountItemPtr Adopt(Item* item)
    {
        RefCountItemPtr pointer;
        pointer.m_item = item;
        return pointer;
    }

    RefCountItemPtr(const RefCountItemPtr& other) : RefCountItemPtr(other.m_item) {}
    RefCountItemPtr(RefCountItemPtr&& other) noexcept : m_item(other.m_item) { other.m_item = nullptr; }

    ~RefCountItemPtr()
    {
        if (m_item != nullptr)
            m_item->Release();
    }

    RefCountItemPtr& operator=(const RefCountItemPtr& other)
    {
        Reset(other.m_item);
        return *this;
    }

    RefCountItemPtr& operator=(RefCountItemPtr&& other) noexcept
    {
        if (this != &other)
        {
            Item* old = m_item;
            m_item = other.m_item;
            other.m_item = nullptr;
            if (old != nullptr)
                old->Release();
        }
        return *this;
    }

    // Points at another item: adds its reference first, so resetting to the
    // item already held cannot delete it.
    void Reset(Item* item = nullptr)
    {
        if (item != nullptr)
            item->AddRef();
        Item* old = m_item;
        m_item = item;
        if (old != nullptr)
            old->Release();
    }

    Item* Get() const { return m_item; }
    Item* operator->() const { return m_item; }
    explicit operator bool() const { return m_item != nullptr; }

    friend bool operator==(const RefCountItemPtr& a, const RefCountItemPtr& b) { return a.m_item == b.m_item; }
    friend bool operator!=(const RefCountItemPtr& a, const RefCountItemPtr& b) { return a.m_item != b.m_item; }

private:
    Item* m_item = nullptr;
};

} // namespace Orvex::Core
