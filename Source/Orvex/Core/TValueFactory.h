/*
 * Passes reads, writes and the change event straight to one held TValue, so both interfaces act on
 * the same state and its rules decide when SetValue notifies.
 */
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/Core/TIConstValueFactory.h"
#include "Orvex/Core/TIValueFactory.h"
#include "Orvex/Core/TValue.h"

namespace Orvex::Core
{

// Exposes a member TValue through the read and write factory interfaces.
template <typename T, typename TEventProvider = CEventProvider, typename TEquals = DefaultEqualFunctor<T>>
class TValueFactory : public virtual TIConstValueFactory<T>, public virtual TIValueFactory<T>
{
public:
    using Value = TValue<T, TEventProvider, TEquals>;

    TValueFactory() = default;
    // The value counts as assigned, so a first SetValue with an equal value stays silent; after
    // the default constructor it would notify.
    explicit TValueFactory(T value) : m_value(value) {}

    T GetValue() const override { return m_value.GetValue(); }
    void SetValue(T value) override { m_value.SetValue(value); }
    IEventProvider& GetValueChangedEvent() const override { return m_value.GetValueChangedEvent(); }

    Value& GetHeldValue() { return m_value; }
    const Value& GetHeldValue() const { return m_value; }

private:
    Value m_value;
};

} // namespace Orvex::Core
