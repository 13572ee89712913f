/*
 * Computes a constant by applying a one-variable function to another constant. Both objects sit in
 * ownership holders that GetValue uses without a null check. The constructor taking pointers and
 * DeSerializeFrom therefore finish with FillEmptyHolders, while the default constructor fills both
 * holders itself.
 */
#include "Orvex/Math/CConstantComposition.h"

#include "Orvex/Math/CConstant.h"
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
constexpr char kConstFunctionName[] = "constFunction";
} // namespace

// Flag 1 fits here because both objects are new: the identity is a clone, not the shared instance.
CConstantComposition::CConstantComposition()
    : m_function(TFunction<&FunctionsLibrary::Identity>::GetInstance()->Clone(), 1),
      m_constFunction(new CConstant(0.0), 1)
{
}

CConstantComposition::CConstantComposition(IFunction* function, IConstant* constFunction, std::int32_t owned)
    : m_function(function, owned), m_constFunction(constFunction, owned)
{
    FillEmptyHolders();
}

double CConstantComposition::GetValue() const
{
    // The inner constant is evaluated first and nothing is cached: an identity over the constant 3
    // gives 3.
    return m_function.Get()->Evaluate(m_constFunction.Get()->GetValue());
}

IConstant* CConstantComposition::Clone() const
{
    return new CConstantComposition(*this);
}

const char* CConstantComposition::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CConstantComposition::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer function(m_function.Get());
    const Serialization::CTypeSerializer constFunction(m_constFunction.Get());
    // Both results are stored before they are combined, since && between the calls would skip the
    // second write after a failed first one.
    const bool functionWritten = stream.WriteObject(kFunctionName, function);
    const bool constFunctionWritten = stream.WriteObject(kConstFunctionName, constFunction);
    return functionWritten && constFunctionWritten;
}

bool CConstantComposition::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> functionReader(m_function);
    Serialization::TOwnershipWithCloneTypeDeSerializer<IConstant> constFunctionReader(m_constFunction);
    // Each value is handled on its own: on a full stream with a good function but no constant, the
    // function read is kept, the constant becomes 0 and the result is false.
    const bool functionRead = stream.ReadObject(kFunctionName, functionReader);
    if (!functionRead && !incremental)
        m_function.Set(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0);
    const bool constFunctionRead = stream.ReadObject(kConstFunctionName, constFunctionReader);
    if (!constFunctionRead && !incremental)
        m_constFunction.Set(new CConstant(0.0), 1);
    // Catches a read that reported success but left its holder empty.
    FillEmptyHolders();
    return (functionRead && constFunctionRead) || incremental;
}

void CConstantComposition::FillEmptyHolders()
{
    // The shared identity goes in with flag 0 so that the holder does not delete it, while the new
    // constant below needs flag 1 to be freed.
    if (m_function.Get() == nullptr)
        m_function.Set(TFunction<&FunctionsLibrary::Identity>::GetInstance(), 0);
    if (m_constFunction.Get() == nullptr)
        m_constFunction.Set(new CConstant(0.0), 1);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CConstantComposition, Orvex::Math::IConstant>;
