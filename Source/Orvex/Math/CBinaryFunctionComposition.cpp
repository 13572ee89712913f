/*
 * Applies a one-variable function to the result of a two-variable one, and saves and restores the
 * pair. Evaluate dereferences both holders without a test, so every way of filling them must end
 * with an object in each. The constructors and DeSerializeFrom see to that with the shared
 * identity and average functions, held with the owned flag 0 because they are not this object's to
 * delete.
 */
#include "Orvex/Math/CBinaryFunctionComposition.h"

#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Math/TFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TOwnershipWithCloneTypeDeSerializer.h"

namespace Orvex::Math
{

namespace
{
constexpr char kFunctionName[] = "function";
constexpr char kBinaryFunctionName[] = "binaryFunction";
} // namespace

CBinaryFunctionComposition::CBinaryFunctionComposition()
    : m_function(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0),
      m_binaryFunction(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0)
{
}

CBinaryFunctionComposition::CBinaryFunctionComposition(IFunction* function, IBinaryFunction* binaryFunction,
                                                       std::int32_t owned)
    : m_function(function, owned), m_binaryFunction(binaryFunction, owned)
{
    // Must follow the initialisers, which may have stored nulls. A substitute is held unowned even
    // when owned is set, while the other pointer keeps the caller's flag.
    FillEmptyHolders();
}

double CBinaryFunctionComposition::Evaluate(double x, double y) const
{
    // The inner function runs first: by default x = 2 and y = 4 average to 3, and the identity
    // returns 3.
    return m_function.Get()->Evaluate(m_binaryFunction.Get()->Evaluate(x, y));
}

IBinaryFunction* CBinaryFunctionComposition::Clone() const
{
    // The copy constructor clones both held objects, so the clone does not depend on this one's
    // lifetime.
    return new CBinaryFunctionComposition(*this);
}

const char* CBinaryFunctionComposition::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CBinaryFunctionComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_function.Get());
    const Serialization::CTypeSerializer binaryFunction(m_binaryFunction.Get());
    // Both results are stored before they are combined; a single && expression would skip the
    // second write after a failed first.
    const bool functionWritten = stream.WriteObject(kFunctionName, function);
    const bool binaryFunctionWritten = stream.WriteObject(kBinaryFunctionName, binaryFunction);
    return functionWritten && binaryFunctionWritten;
}

bool CBinaryFunctionComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    // The readers work directly on the holders, so a successful read replaces the member at once,
    // even if the other read then fails.
    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(m_function);
    Serialization::TOwnershipWithCloneTypeDeSerializer<IBinaryFunction> binaryFunctionReader(m_binaryFunction);
    const bool functionRead = stream.ReadObject(kFunctionName, functionReader);
    // A failed read from a full stream must not leave the previous function in place; an
    // incremental stream may omit it, and then it stays.
    if (!functionRead && !incremental)
        m_function.Set(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0);
    const bool binaryFunctionRead = stream.ReadObject(kBinaryFunctionName, binaryFunctionReader);
    if (!binaryFunctionRead && !incremental)
        m_binaryFunction.Set(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0);
    // Runs after both reads, on either kind of stream, to restore the rule Evaluate relies on
    // should a holder have ended up null.
    FillEmptyHolders();
    return (functionRead && binaryFunctionRead) || incremental;
}

void CBinaryFunctionComposition::FillEmptyHolders()
{
    // Each holder is checked separately, and one that already has an object is left alone.
    if (m_function.Get() == nullptr)
        m_function.Set(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0);
    if (m_binaryFunction.Get() == nullptr)
        m_binaryFunction.Set(TBinaryFunction<&FunctionsLibrary::Average>::GetInstance(), 0);
}

} // namespace Orvex::Math

// This explicit instantiation ties the class to the IBinaryFunction factory.
template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CBinaryFunctionComposition, Orvex::Math::IBinaryFunction>;
