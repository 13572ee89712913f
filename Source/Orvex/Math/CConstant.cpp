/*
 * Returns one stored double and leaves its saving and loading to the ConstantValue helpers.
 */
#include "Orvex/Math/CConstant.h"

#include "Orvex/Math/ConstantValue.h"
#include "Orvex/Runtime/TStaticFactory.h"

namespace Orvex::Math
{

double CConstant::GetValue() const
{
    return m_value;
}

IConstant* CConstant::Clone() const
{
    // The copy has its own value, so SetValue on one does not change the other.
    return new CConstant(*this);
}

const char* CConstant::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CConstant::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return ConstantValue::Write(stream, m_value);
}

bool CConstant::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return ConstantValue::Read(stream, m_value);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CConstant, Orvex::Math::IConstant>;
