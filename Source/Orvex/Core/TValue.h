#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/Core/TIValue.h"
#include "Orvex/Core/TValueStorage.h"

namespace Orvex::Core
{

// An observable value: SetValue stores a value and notifies the value-changed
// event when it differs from the stored one by TEquals, and always on the first
// assignment of a value built without one.
//
// TEquals is called as TEquals()(stored, candidate) with the operands of
// TValueStorage: values, text pointers, or object addresses for reference
// types (the stored one null while nothing is stored). DefaultEqualFunctor
// compares floats with a NaN equal only to a NaN, texts by content and
// referenced objects by identity.
//
// Texts are kept as private copies and referenced objects as owned clones;
// GetValue returns the copy, valid until the next SetValue.
//
// With CMTEventProvider only the notification is serialised; the stored value
// has no lock of its own, so writers must not race each other or readers.
template <typename T, typename TEventProvider = CEventProvider, typename TEquals = DefaultEqualFunctor<T>>
class TValue : public virtual TIValue<T>
{
public:
    // Not assigned: the first SetValue notifies whatever the value.
    TValue() = default;
    explicit TValue(T value) : m_storage(value), m_assigned(true) {}

    TValue(const TValue&) = delete;
    TValue& operator=(const TValue&) = delete;

    // Whether the candidate equals the stored value by TEquals.
    virtual bool IsEqual(T candidate) const
    {
        return TEquals()(m_storage.GetOperand(), TValueStorage<T>::ToOperand(candidate));
    }

    // For a reference type, valid only once a value is stored (IsAssigned).
    T GetValue() const override { return m_storage.Get(); }

    void SetValue(T value) override
    {
        if (m_assigned && IsEqual(value))
            return;
        m_storage.Store(value);
        m_assigned = true;
        m_valueChanged.Notify();
    }

    IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }

    TEventProvider& GetEventProvider() const { return m_valueChanged; }
    bool IsAssigned() const { return m_assigned; }

protected:
    const TValueStorage<T>& GetStorage() const { return m_storage; }

private:
    TValueStorage<T> m_storage;
    bool m_assigned = false;
    mutable TEventProvider m_valueChanged;
};

} // namespace Orvex::Core
