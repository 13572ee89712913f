#pragma once

#include "Orvex/AppEngineAngelScript/CASProxyBase.h"

namespace Orvex::AppEngineAngelScript
{

// The proxy of a read-only model object of interface TRead (const for the
// capture objects). Read() raises "Dead object access" and answers null once
// the proxy is detached.
template <typename TRead, int Kind>
class TASConstValueProxy : public CASProxyBase
{
public:
    TASConstValueProxy(CASProxyContext& context, TRead* object) : CASProxyBase(context), m_read(object)
    {
        m_kind = Kind;
    }

    void Detach() override { m_read = nullptr; }

    TRead* Read() const
    {
        if (m_read == nullptr)
            RaiseDeadObject();
        return m_read;
    }

private:
    TRead* m_read;
};

// The proxy of a writable model object: the read side of the same object plus
// its writable interface TWrite.
template <typename TRead, typename TWrite, int ConstKind, int Kind>
class TASValueProxy : public TASConstValueProxy<TRead, ConstKind>
{
public:
    TASValueProxy(CASProxyContext& context, TWrite* object)
        : TASConstValueProxy<TRead, ConstKind>(context, object), m_write(object)
    {
        this->m_kind = Kind;
    }

    void Detach() override
    {
        m_write = nullptr;
        TASConstValueProxy<TRead, ConstKind>::Detach();
    }

    TWrite* Write() const
    {
        if (m_write == nullptr)
            CASProxyBase::RaiseDeadObject();
        return m_write;
    }

private:
    TWrite* m_write;
};

} // namespace Orvex::AppEngineAngelScript
