/*
 * Returns one stored double for every argument, and leaves its saving and loading to the
 * ConstantValue helpers.
 */
#include "Orvex/Math/CConstantFunction.h"

#include "Orvex/Math/ConstantValue.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

double CConstantFunction::Evaluate(double) const
{
    return m_value;
}

IFunction* CConstantFunction::Clone() const
{
    // The copy has its own value, so SetValue on one does not change the other.
    return new CConstantFunction(*this);
}

const char* CConstantFunction::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CConstantFunction::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return ConstantValue::Write(stream, m_value);
}

bool CConstantFunction::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ConstantValue::Read(stream, m_value);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CConstantFunction, Orvex::Math::IFunction>;
