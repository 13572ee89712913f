#pragma once

#include <atomic>
#include <memory>

namespace Orvex::DataModel
{

// An object made on the first request for it: the events of model objects,
// of which a plug-in has hundreds while only those a GUI shows ever get a
// listener. An event nobody asked for has nobody to tell, so its notifier
// looks it up with Find, which never allocates, and skips it when it is not
// made.
//
// Get allocates on its first call, on the caller's thread (the one that
// connects the first listener); of two threads asking first, the one that
// loses takes the other's object. Find and Get may be called from any thread.
// The object lives as the wrapper.
template <typename T>
class TLazyObject
{
public:
    TLazyObject() = default;
    ~TLazyObject() { delete m_object.load(std::memory_order_acquire); }
    TLazyObject(const TLazyObject&) = delete;
    TLazyObject& operator=(const TLazyObject&) = delete;

    T& Get() const
    {
        T* object = m_object.load(std::memory_order_acquire);
        if (object != nullptr)
            return *object;
        auto made = std::make_unique<T>();
        if (m_object.compare_exchange_strong(object, made.get(), std::memory_order_acq_rel))
            return *made.release();
        return *object;
    }

    // Null until somebody asked for the object.
    T* Find() const { return m_object.load(std::memory_order_acquire); }

private:
    mutable std::atomic<T*> m_object{nullptr};
};

} // namespace Orvex::DataModel
