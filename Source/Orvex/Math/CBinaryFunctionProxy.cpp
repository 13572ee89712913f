/*
 * Forwards a two-variable evaluation to a replaceable target kept in a single ownership holder.
 * The constructor, SetTarget and DeSerializeFrom each end by putting the shared average in place
 * of a null target, which is why Evaluate and SerializeTo use the holder without a check.
 */
#include "Orvex/Math/CBinaryFunctionProxy.h"

#include "Orvex/Math/TBinaryFunction.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TOwnershipWithCloneTypeDeSerializer.h"

namespace Orvex::Math
{

namespace
{

constexpr char kValueName[] = "value";

const IBinaryFunction* DefaultTarget()
{
    return TBinaryFunction<&FunctionsLibrary::Average>::GetInstance();
}

} // namespace

CBinaryFunctionProxy::CBinaryFunctionProxy(IBinaryFunction* target, std::int32_t owned) : m_target(target, owned)
{
    // The flag is 0 whatever the caller passed, because the shared instance must not be deleted by
    // this holder.
    if (target == nullptr)
        m_target.Set(DefaultTarget(), 0);
}

double CBinaryFunctionProxy::Evaluate(double x, double y) const
{
    return m_target.Get()->Evaluate(x, y);
}

IBinaryFunction* CBinaryFunctionProxy::Clone() const
{
    // The new proxy has its own holder, so a later SetTarget on one does not reach the other.
    return new CBinaryFunctionProxy(*this);
}

const char* CBinaryFunctionProxy::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CBinaryFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer target(m_target.Get());
    return stream.WriteObject(kValueName, target);
}

bool CBinaryFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    Serialization::TOwnershipWithCloneTypeDeSerializer<IBinaryFunction> reader(m_target);
    const bool read = stream.ReadObject(kValueName, reader);
    // The null test applies in both modes: even a successful read that leaves the holder empty
    // ends with the average.
    if ((!read && !incremental) || m_target.Get() == nullptr)
        m_target.Set(DefaultTarget(), 0);
    return read || incremental;
}

void CBinaryFunctionProxy::SetTarget(const IBinaryFunction* target, std::int32_t owned)
{
    if (target == nullptr)
        m_target.Set(DefaultTarget(), 0);
    else
        m_target.Set(target, owned);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CBinaryFunctionProxy, Orvex::Math::IBinaryFunction>;
