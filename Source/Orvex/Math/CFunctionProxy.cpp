/*
 * Forwards evaluation to a replaceable target and keeps that target non-null: the constructor,
 * SetTarget and DeSerializeFrom each put the shared identity, unowned, in place of a missing one,
 * so Evaluate can dereference without a test. Saving and reading use the same value name.
 */
#include "Orvex/Math/CFunctionProxy.h"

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

constexpr char kValueName[] = "value";

const IFunction* DefaultTarget()
{
    return TFunction<&FunctionsLibrary::Identity>::GetInstance();
}

} // namespace

CFunctionProxy::CFunctionProxy(IFunction* target, std::int32_t owned) : m_target(target, owned)
{
    // The caller's ownership flag is replaced by 0 as well, because the shared identity must not
    // be deleted by this proxy.
    if (target == nullptr)
        m_target.Set(DefaultTarget(), 0);
}

double CFunctionProxy::Evaluate(double x) const
{
    return m_target.Get()->Evaluate(x);
}

IFunction* CFunctionProxy::Clone() const
{
    return new CFunctionProxy(*this);
}

const char* CFunctionProxy::GetClassGUID() const
{
    return GetStaticTypeGUID();
}

bool CFunctionProxy::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const Serialization::CTypeSerializer target(m_target.Get());
    return stream.WriteObject(kValueName, target);
}

bool CFunctionProxy::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool incremental = stream.IsIncremental();
    Serialization::TOwnershipWithCloneTypeDeSerializer<IFunction> reader(m_target);
    const bool read = stream.ReadObject(kValueName, reader);
    // A failed read on a full stream replaces even a target that was good before, while on an
    // incremental stream only a null target is replaced.
    if ((!read && !incremental) || m_target.Get() == nullptr)
        m_target.Set(DefaultTarget(), 0);
    return read || incremental;
}

void CFunctionProxy::SetTarget(const IFunction* target, std::int32_t owned)
{
    if (target == nullptr)
        m_target.Set(DefaultTarget(), 0);
    else
        m_target.Set(target, owned);
}

} // namespace Orvex::Math

template struct Orvex::Runtime::TStaticFactory<Orvex::Math::CFunctionProxy, Orvex::Math::IFunction>;
