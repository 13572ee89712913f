#pragma once

#include "Orvex/AppEngineAngelScript/CASProxyBase.h"
#include "Orvex/Core/TCommand.h"

#include <cstddef>
#include <list>

namespace AngelScript
{
class asIScriptEngine;
class asIScriptFunction;
} // namespace AngelScript

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::AppEngineAngelScript
{

// The script type "Ov::Event": script functions attached to an event of the
// model with += and detached with -=. The proxy is connected to the event
// exactly while it has handlers, and runs them, in the order they were added,
// nested on the script context of its own engine that is active on the
// notifying thread; a notification on a thread that runs no script of that
// engine runs nothing and leaves the list alone.
//
// A thread other than the script thread that fires the event gets the script
// library's per-thread data on its first notification: such threads call
// asThreadCleanup before they end.
//
// Handlers may add and remove handlers, or remove the proxy's item, while they
// run: a notification runs the handlers present when it began, skipping those
// removed meanwhile, and releases removed entries once it is over.
class CASEventProviderProxy : public CASProxyBase
{
public:
    // The engine is the one whose scripts the handlers belong to.
    CASEventProviderProxy(CASProxyContext& context, Core::IEventProvider* provider,
                          AngelScript::asIScriptEngine* engine);
    ~CASEventProviderProxy() override;

    void Detach() override;

    // Neither takes over the caller's reference of the function; a null
    // function does nothing. Both raise "Dead object access" on a dead proxy.
    void AddHandler(AngelScript::asIScriptFunction* handler);
    // Removes the first entry of the same function (for a delegate: the same
    // method bound to the same object).
    void RemoveHandler(AngelScript::asIScriptFunction* handler);

    void NotifyHandlers();

    // Entries not removed.
    std::size_t GetHandlerCount() const { return m_count; }
    bool IsConnected() const { return m_connected; }

private:
    struct Entry
    {
        AngelScript::asIScriptFunction* function;
        bool removed;
    };

    void Remove(std::list<Entry>::iterator entry);
    void Sweep();
    void Disconnect();

    Core::TCommand<CASEventProviderProxy> m_command;
    Core::IEventProvider* m_provider;
    AngelScript::asIScriptEngine* m_engine;
    std::list<Entry> m_handlers;
    std::size_t m_count = 0;
    int m_walkDepth = 0;
    bool m_connected = false;
};

} // namespace Orvex::AppEngineAngelScript
