#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TIValue.h"
#include "Orvex/Core/TOwnership.h"

#include <memory>

namespace Orvex::DataModel
{

// The value holder of capture objects whose value is an object (a function, a
// property value). SetValue keeps a private clone; Adopt takes a pointer the
// caller already made, with an owned flag. The value-changed event fires when
// the value changes by TEquals, called as TEquals()(stored, candidate) on
// pointers (the stored one null while nothing is stored), and always on the
// first value.
//
// U must offer a const Clone() returning a new object convertible to U*.
template <typename U, typename TEventProvider, typename TEquals>
class TObjectValue : public virtual Core::TIValue<const U&>
{
public:
    TObjectValue() = default;
    TObjectValue(const TObjectValue&) = delete;
    TObjectValue& operator=(const TObjectValue&) = delete;

    bool IsEqual(const U* candidate) const { return TEquals()(m_holder.Get(), candidate); }

    // Precondition: a value is held (IsAssigned).
    const U& GetValue() const override { return *m_holder.Get(); }
    const U* GetPointer() const { return m_holder.Get(); }
    bool IsAssigned() const { return m_holder.Get() != nullptr; }

    // A clone that fails (null) is not stored, so the holder never loses its
    // value to a broken Clone.
    void SetValue(const U& value) override
    {
        if (IsAssigned() && IsEqual(&value))
            return;
        std::unique_ptr<U> copy(value.Clone());
        if (!copy)
            return;
        m_holder.Set(copy.release(), 1);
        m_valueChanged.Notify();
    }

    // Stores the pointer itself. A value equal to the held one is stored
    // silently; the held pointer again changes nothing. Null is refused, so a
    // value is always held once one was.
    void Adopt(U* value, bool owned)
    {
        if (value == nullptr)
            return;
        const bool changed = value != m_holder.Get() && (!IsAssigned() || !IsEqual(value));
        m_holder.Set(value, owned ? 1 : 0);
        if (changed)
            m_valueChanged.Notify();
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    TEventProvider& GetEventProvider() const { return m_valueChanged; }

private:
    Core::TOwnership<U> m_holder;
    mutable TEventProvider m_valueChanged;
};

} // namespace Orvex::DataModel
