#pragma once

#include "Orvex/Math/TOperandReader.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cmath>
#include <cstdint>

// The conditional of the formula language, "if" (condition, value when true,
// value when false), for one kind T of function object (IFunction,
// IBinaryFunction, IConstant). It sits beside the formula builders, outside
// the framework's namespaces. The condition counts as true when it is neither
// zero nor NaN, and only the chosen branch is evaluated. Saved as the typed
// pointers "func1" (condition), "func2" (then) and "func3" (else). An object
// is used by one thread at a time.
template <typename T>
class TIfFunction : public virtual T
{
public:
    // Stores the three pointers; with owned 1 the conditional takes them over.
    // See EnsureComplete for null pointers.
    TIfFunction(T* condition, T* thenFunction, T* elseFunction, std::int32_t owned)
        : m_condition(condition), m_thenFunction(thenFunction), m_elseFunction(elseFunction),
          m_owned(owned != 0 ? 1 : 0)
    {
    }

    // The copy owns clones of the three operands, whatever the source owned.
    TIfFunction(const TIfFunction& other)
        : T(other), m_condition(other.m_condition->Clone()), m_thenFunction(other.m_thenFunction->Clone()),
          m_elseFunction(other.m_elseFunction->Clone()), m_owned(1)
    {
    }

    TIfFunction& operator=(const TIfFunction&) = delete;

    ~TIfFunction() override
    {
        if (m_owned != 0)
        {
            delete m_condition;
            delete m_thenFunction;
            delete m_elseFunction;
        }
    }

    // A new operand for operands that cannot be read; the caller owns it.
    virtual T* CreateDefaultOperand() const = 0;

    // All three are written even when one fails; true only when all succeed.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override
    {
        const Orvex::Serialization::CTypeSerializer condition(m_condition);
        const Orvex::Serialization::CTypeSerializer thenFunction(m_thenFunction);
        const Orvex::Serialization::CTypeSerializer elseFunction(m_elseFunction);
        bool result = stream.WriteObject("func1", condition);
        result = stream.WriteObject("func2", thenFunction) && result;
        result = stream.WriteObject("func3", elseFunction) && result;
        return result;
    }

    // An operand that is missing or unreadable becomes a default operand on a
    // full stream and stays on an incremental one; one stored as no object
    // stays. The conditional owns its operands afterwards. True when all three
    // were read, otherwise the incremental flag.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        if (m_owned == 0 && incremental)
        {
            // Changes of the content alone must go into private copies.
            m_condition = m_condition->Clone();
            m_thenFunction = m_thenFunction->Clone();
            m_elseFunction = m_elseFunction->Clone();
            m_owned = 1;
        }
        const bool owned = m_owned != 0;
        Orvex::Math::TOperandReader<T> condition(m_condition, owned);
        Orvex::Math::TOperandReader<T> thenFunction(m_thenFunction, owned);
        Orvex::Math::TOperandReader<T> elseFunction(m_elseFunction, owned);
        const bool conditionRead = condition.Read(stream, "func1");
        const bool thenRead = thenFunction.Read(stream, "func2");
        const bool elseRead = elseFunction.Read(stream, "func3");
        if (!incremental)
        {
            if (!conditionRead)
                condition.SetFallback(CreateDefaultOperand());
            if (!thenRead)
                thenFunction.SetFallback(CreateDefaultOperand());
            if (!elseRead)
                elseFunction.SetFallback(CreateDefaultOperand());
        }
        condition.Commit();
        thenFunction.Commit();
        elseFunction.Commit();
        m_owned = 1;
        return (conditionRead && thenRead && elseRead) || incremental;
    }

    const T* GetCondition() const { return m_condition; }
    const T* GetThenFunction() const { return m_thenFunction; }
    const T* GetElseFunction() const { return m_elseFunction; }
    std::int32_t GetOwned() const { return m_owned; }

protected:
    const T* Choose(double conditionValue) const
    {
        return conditionValue == 0.0 || std::isnan(conditionValue) ? m_elseFunction : m_thenFunction;
    }

    // Each final class calls this from its constructors: a null operand is
    // replaced by a default operand, and the conditional then owns all three
    // (the others cloned when they were not owned), so no operand is ever null.
    void EnsureComplete()
    {
        if (m_condition != nullptr && m_thenFunction != nullptr && m_elseFunction != nullptr)
            return;
        if (m_owned == 0)
        {
            m_condition = m_condition != nullptr ? m_condition->Clone() : nullptr;
            m_thenFunction = m_thenFunction != nullptr ? m_thenFunction->Clone() : nullptr;
            m_elseFunction = m_elseFunction != nullptr ? m_elseFunction->Clone() : nullptr;
            m_owned = 1;
        }
        if (m_condition == nullptr)
            m_condition = CreateDefaultOperand();
        if (m_thenFunction == nullptr)
            m_thenFunction = CreateDefaultOperand();
        if (m_elseFunction == nullptr)
            m_elseFunction = CreateDefaultOperand();
    }

    T* m_condition;
    T* m_thenFunction;
    T* m_elseFunction;
    std::int32_t m_owned;
};
