#pragma once

#include "Orvex/Runtime/INamedObjectsFactory.h"

#include <utility>

namespace Orvex::DataModel
{

// One metadata item asked from a metadata factory as the interface T. The
// object handed out is new; it goes back to the factory's DestroyObject, and
// is deleted through T's virtual destructor when the factory does not take it
// back. Handing out new objects does not change a factory, so a const one is
// accepted.
template <typename T>
class TMetadataItem
{
public:
    TMetadataItem() = default;
    TMetadataItem(const Runtime::INamedObjectsFactory* factory, const char* itemName, const char* interfaceGUID)
        : m_factory(const_cast<Runtime::INamedObjectsFactory*>(factory)), m_guid(interfaceGUID)
    {
        if (m_factory != nullptr && itemName != nullptr)
            m_object = m_factory->CreateObject(itemName, interfaceGUID, nullptr);
    }
    TMetadataItem(const TMetadataItem&) = delete;
    TMetadataItem& operator=(const TMetadataItem&) = delete;
    TMetadataItem(TMetadataItem&& other) noexcept
        : m_factory(other.m_factory), m_guid(other.m_guid), m_object(std::exchange(other.m_object, nullptr))
    {
    }
    TMetadataItem& operator=(TMetadataItem&& other) noexcept
    {
        if (this != &other)
        {
            Reset();
            m_factory = other.m_factory;
            m_guid = other.m_guid;
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ~TMetadataItem() { Reset(); }

    T* Get() const { return static_cast<T*>(m_object); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return m_object != nullptr; }

    void Reset()
    {
        void* object = std::exchange(m_object, nullptr);
        if (object != nullptr && !m_factory->DestroyObject(object, m_guid))
            delete static_cast<T*>(object);
    }

private:
    Runtime::INamedObjectsFactory* m_factory = nullptr;
    const char* m_guid = nullptr;
    void* m_object = nullptr;
};

} // namespace Orvex::DataModel
