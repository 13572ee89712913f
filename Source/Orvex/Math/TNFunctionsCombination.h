#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TOperandReader.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstdint>

namespace Orvex::Math
{

// Two operands of kind T combined by a function of two variables: the first
// operand's value is its x, the second's its y. Formula builders make one for
// every two-operand node. Evaluation allocates nothing; an object is used by
// one thread at a time. Saved as the typed pointers "func1", "func2" and
// "combineFunction".
template <typename T>
class TNFunctionsCombination : public T
{
public:
    // Stores the three pointers, copying nothing; with owned 1 the
    // combination takes them over. See EnsureComplete for null pointers.
    TNFunctionsCombination(T* func1, T* func2, IBinaryFunction* combineFunction, std::int32_t owned)
        : m_func1(func1), m_func2(func2), m_combineFunction(combineFunction), m_owned(owned != 0 ? 1 : 0)
    {
    }

    // The copy owns clones of the three objects, whatever the source owned.
    TNFunctionsCombination(const TNFunctionsCombination& other)
        : T(other), m_func1(other.m_func1->Clone()), m_func2(other.m_func2->Clone()),
          m_combineFunction(other.m_combineFunction->Clone()), m_owned(1)
    {
    }

    TNFunctionsCombination& operator=(const TNFunctionsCombination&) = delete;

    ~TNFunctionsCombination() override
    {
        if (m_owned != 0)
        {
            delete m_func1;
            delete m_func2;
            delete m_combineFunction;
        }
    }

    // A new operand of kind T for operands that cannot be read; the caller
    // owns it.
    virtual T* CreateDefaultOperand() const = 0;

    // All three are written even when one fails; true only when all succeed.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        const Serialization::CTypeSerializer first(m_func1);
        const Serialization::CTypeSerializer second(m_func2);
        const Serialization::CTypeSerializer combine(m_combineFunction);
        bool result = stream.WriteObject("func1", first);
        result = stream.WriteObject("func2", second) && result;
        result = stream.WriteObject("combineFunction", combine) && result;
        return result;
    }

    // A value that is missing or unreadable becomes the default (a default
    // operand, the average function) on a full stream and stays on an
    // incremental one. The combination owns all three objects afterwards.
    // True when all three were read, otherwise the incremental flag.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        if (m_owned == 0 && incremental)
        {
            // Changes of the content alone must go into private copies.
            m_func1 = m_func1->Clone();
            m_func2 = m_func2->Clone();
            m_combineFunction = m_combineFunction->Clone();
            m_owned = 1;
        }
        const bool owned = m_owned != 0;
        TOperandReader<T> first(m_func1, owned);
        TOperandReader<T> second(m_func2, owned);
        TOperandReader<IBinaryFunction> combine(m_combineFunction, owned);
        const bool firstRead = first.Read(stream, "func1");
        const bool secondRead = second.Read(stream, "func2");
        const bool combineRead = combine.Read(stream, "combineFunction");
        if (!incremental)
        {
            if (!firstRead)
                first.SetFallback(CreateDefaultOperand());
            if (!secondRead)
                second.SetFallback(CreateDefaultOperand());
            if (!combineRead)
                combine.SetFallback(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance()->Clone());
        }
        first.Commit();
        second.Commit();
        combine.Commit();
        m_owned = 1;
        return (firstRead && secondRead && combineRead) || incremental;
    }

    const T* GetFirstOperand() const { return m_func1; }
    const T* GetSecondOperand() const { return m_func2; }
    const IBinaryFunction* GetCombineFunction() const { return m_combineFunction; }
    std::int32_t GetOwned() const { return m_owned; }

protected:
    // Each final class calls this from its constructors: a null pointer is
    // replaced by a default, and the combination then owns all three objects
    // (the others cloned when they were not owned), so that no pointer is ever
    // null and nothing is leaked or shared by mistake.
    void EnsureComplete()
    {
        if (m_func1 != nullptr && m_func2 != nullptr && m_combineFunction != nullptr)
            return;
        if (m_owned == 0)
        {
            m_func1 = m_func1 != nullptr ? m_func1->Clone() : nullptr;
            m_func2 = m_func2 != nullptr ? m_func2->Clone() : nullptr;
            m_combineFunction = m_combineFunction != nullptr ? m_combineFunction->Clone() : nullptr;
            m_owned = 1;
        }
        if (m_func1 == nullptr)
            m_func1 = CreateDefaultOperand();
        if (m_func2 == nullptr)
            m_func2 = CreateDefaultOperand();
        if (m_combineFunction == nullptr)
            m_combineFunction = TBinaryFunction<&FunctionsLibrary::Average>::GetInstance()->Clone();
    }

    T* m_func1;
    T* m_func2;
    IBinaryFunction* m_combineFunction;
    std::int32_t m_owned;
};

} // namespace Orvex::Math
