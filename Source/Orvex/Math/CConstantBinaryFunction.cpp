/*
 * Returns one stored double whatever the arguments, and leaves its saving and loading to the
 * ConstantValue helpers.
 */
#include "Orvex/Math/CConstantBinaryFunction.h"

#include "Orvex/Math/ConstantValue.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

// The parameters are unnamed because the result does not depend on them, so even NaN arguments
// give the stored value.
double CConstantBinaryFunction::Evaluate(double, double) const
{
    return m_value;
}

IBinaryFunction* CConstantBinaryFunction::Clone() const
{
    return new CConstantBinaryFunction(*this);
}

const char* CConstantBinaryFunction::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CConstantBinaryFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return ConstantValue::Write(stream, m_value);
}

bool CConstantBinaryFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ConstantValue::Read(stream, m_value);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CConstantBinaryFunction, Orvex::Math::IBinaryFunction>;
