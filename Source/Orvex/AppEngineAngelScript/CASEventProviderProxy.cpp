/*
 * Connects script functions to one model event and runs them when it fires. The first handler
 * added connects the command to the provider and the last one removed disconnects it. Removal
 * during a notification only marks the entry, so the iterators of the running walk stay valid; the
 * outermost notification releases marked entries at its end. The count of live handlers can
 * therefore be smaller than the list.
 */
#include "Orvex/AppEngineAngelScript/CASEventProviderProxy.h"

#include "Orvex/AppEngineAngelScript/CASProxyContext.h"
#include "Orvex/Core/IEventProvider.h"

#include <angelscript.h>

#include <cstring>
#include <iterator>
#include <string>

namespace Orvex::AppEngineAngelScript
{

namespace
{

using AngelScript::asIScriptFunction;

// What -= compares: the bound object of a delegate (null otherwise) and the
// full declaration of the function.
bool SameHandler(asIScriptFunction* a, asIScriptFunction* b)
{
    if (a == b)
        return true;
    if (a->GetDelegateObject() != b->GetDelegateObject())
        return false;
    // A delegate is compared by the function it wraps, a plain function by itself.
    asIScriptFunction* fa = a->GetDelegateFunction() != nullptr ? a->GetDelegateFunction() : a;
    asIScriptFunction* fb = b->GetDelegateFunction() != nullptr ? b->GetDelegateFunction() : b;
    if (fa == fb)
        return true;
    const char* da = fa->GetDeclaration(true, true, true);
    // The library may reuse its declaration buffer on the next call, so the first text is copied
    // before the second is fetched.
    const std::string first = da != nullptr ? da : "";
    const char* db = fb->GetDeclaration(true, true, true);
    return db != nullptr && first == db;
}

} // namespace

CASEventProviderProxy::CASEventProviderProxy(CASProxyContext& context, Core::IEventProvider* provider,
                                             AngelScript::asIScriptEngine* engine)
    : CASProxyBase(context), m_command(this, &CASEventProviderProxy::NotifyHandlers), m_provider(provider),
      m_engine(engine)
{
    m_kind = 15;
}

CASEventProviderProxy::~CASEventProviderProxy()
{
    Detach();
    // Entries that were only marked as removed still hold a function reference, which is given
    // back here.
    Sweep();
}

void CASEventProviderProxy::Detach()
{
    Disconnect();
    m_provider = nullptr;
    for (auto entry = m_handlers.begin(); entry != m_handlers.end();)
    {
        // Taken first because Remove may erase the entry and invalidate its iterator.
        auto next = std::next(entry);
        if (!entry->removed)
            Remove(entry);
        entry = next;
    }
}

void CASEventProviderProxy::AddHandler(asIScriptFunction* handler)
{
    if (m_provider == nullptr)
    {
        RaiseDeadObject();
        return;
    }
    if (handler == nullptr)
        return;
    // The list keeps its own reference, released when the entry is erased.
    handler->AddRef();
    m_handlers.push_back({handler, false});
    if (m_count++ == 0)
    {
        m_provider->Connect(&m_command);
        m_connected = true;
    }
}

void CASEventProviderProxy::RemoveHandler(asIScriptFunction* handler)
{
    if (m_provider == nullptr)
    {
        RaiseDeadObject();
        return;
    }
    if (handler == nullptr)
        return;
    for (auto entry = m_handlers.begin(); entry != m_handlers.end(); ++entry)
    {
        if (!entry->removed && SameHandler(entry->function, handler))
        {
            // One entry goes per call, so a function added twice needs two removals.
            Remove(entry);
            break;
        }
    }
    if (m_count == 0)
        Disconnect();
}

void CASEventProviderProxy::Remove(std::list<Entry>::iterator entry)
{
    --m_count;
    if (m_walkDepth > 0)
    {
        // A running notification may still step over this entry.
        entry->removed = true;
        return;
    }
    entry->function->Release();
    m_handlers.erase(entry);
}

void CASEventProviderProxy::Sweep()
{
    for (auto entry = m_handlers.begin(); entry != m_handlers.end();)
    {
        if (entry->removed)
        {
            entry->function->Release();
            entry = m_handlers.erase(entry);
        }
        else
            ++entry;
    }
}

void CASEventProviderProxy::Disconnect()
{
    if (m_connected && m_provider != nullptr)
        m_provider->DisconnectAll(&m_command);
    m_connected = false;
}

void CASEventProviderProxy::NotifyHandlers()
{
    // Only the notifying thread's own state is read before this check, so an
    // event fired elsewhere never touches the list.
    AngelScript::asIScriptContext* context = AngelScript::asGetActiveContext();
    // An empty list must return here, since std::prev below needs at least one entry.
    if (context == nullptr || context->GetEngine() != m_engine || m_handlers.empty())
        return;
    // A handler may remove this proxy's item: the storage stays until the
    // walk is over.
    CASProxyContextHold hold(GetContext());
    ++m_walkDepth;
    // Handlers added during the walk are appended after this entry and so wait for the next
    // notification.
    const auto last = std::prev(m_handlers.end());
    for (auto entry = m_handlers.begin();; ++entry)
    {
        // Pushing the state lets the handler run on the busy context, and popping it restores the
        // interrupted script.
        if (!entry->removed && context->PushState() >= 0)
        {
            if (context->Prepare(entry->function) >= 0)
                context->Execute();
            context->PopState();
        }
        if (entry == last)
            break;
    }
    // With a nested notification the depth goes 1, 2, 1, 0, and only the step to 0 sweeps, when no
    // walk still holds an iterator.
    if (--m_walkDepth == 0)
        Sweep();
}

} // namespace Orvex::AppEngineAngelScript
