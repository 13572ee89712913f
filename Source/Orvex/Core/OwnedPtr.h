#pragma once

namespace Orvex::Core
{

// Storage policy of RefCountItem: owns one object and deletes it (through its
// virtual destructor) with the item.
template <typename T>
class OwnedPtr
{
public:
    explicit OwnedPtr(T* object = nullptr) : m_object(object) {}
    ~OwnedPtr() { delete m_object; }

    OwnedPtr(const OwnedPtr&) = delete;
    OwnedPtr& operator=(const OwnedPtr&) = delete;

    T* Get() const { return m_object; }

private:
    T* m_object;
};

} // namespace Orvex::Core
