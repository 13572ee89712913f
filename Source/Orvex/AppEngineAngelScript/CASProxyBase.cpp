/*
 * Ties a script proxy to the lifetime of its context: construction enlists it there and its handle
 * counts go to the context, so a handle to one proxy keeps the storage of the whole tree.
 */
#include "Orvex/AppEngineAngelScript/CASProxyBase.h"

#include "Orvex/AppEngineAngelScript/CASProxyContext.h"

#include <angelscript.h>

namespace Orvex::AppEngineAngelScript
{

CASProxyBase::CASProxyBase(CASProxyContext& context) : m_context(&context)
{
    context.Register(this);
}

void CASProxyBase::AddRef()
{
    m_context->AddRef();
}

void CASProxyBase::Release()
{
    m_context->Release();
}

void CASProxyBase::RaiseDeadObject()
{
    Raise("Dead object access");
}

void CASProxyBase::Raise(const char* text)
{
    if (AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext())
        context->SetException(text);
}

} // namespace Orvex::AppEngineAngelScript
