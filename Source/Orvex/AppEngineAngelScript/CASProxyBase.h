#pragma once

#include <cstdint>

namespace Orvex::AppEngineAngelScript
{

class CASProxyContext;

// A script object that stands for one model object (the script type
// "Ov::Object" when it stands for none). It never owns the model object;
// script handles count on its context. Detach clears its interface pointers:
// the proxy is then dead and every script call on it raises "Dead object
// access".
//
// Built in place in a block of its context; script thread only.
class CASProxyBase
{
public:
    // Appends the proxy to the context's list; kind 0.
    explicit CASProxyBase(CASProxyContext& context);
    CASProxyBase(const CASProxyBase&) = delete;
    CASProxyBase& operator=(const CASProxyBase&) = delete;

    virtual void Detach() {}
    virtual ~CASProxyBase() = default;

    std::int32_t GetKind() const { return m_kind; }
    CASProxyContext& GetContext() const { return *m_context; }

    // The script handle behaviours: one reference of the whole context.
    void AddRef();
    void Release();

    // Raises "Dead object access" on the active script context, if any.
    static void RaiseDeadObject();
    // Raises a script exception with the text on the active context, if any.
    static void Raise(const char* text);

protected:
    std::int32_t m_kind = 0;

private:
    CASProxyContext* m_context;
};

} // namespace Orvex::AppEngineAngelScript
