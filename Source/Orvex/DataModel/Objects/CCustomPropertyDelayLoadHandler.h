#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/Objects/IDelayedPropertyValue.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Orvex/System/IThreadInvoker.h"

#include <memory>
#include <mutex>

namespace Orvex::DataModel::Objects
{

// Brings the final value of a property value that loads in the background
// (a hosted plug-in) into the property, on the model's thread.
//
// Watch connects the handler to a value that answers IDelayedPropertyValue;
// the value later executes the handler, from any thread, with a new value
// that the handler takes over. The handler applies it at once when it is on
// the model's thread (or has no invoker), otherwise it posts the apply to the
// model's invoker. After each apply the event provider is notified.
//
// TProperty needs SetValue(const IDynamicPropertyValue&). The property and
// the invoker are not owned and must outlive the handler. Watch, the apply
// and the destructor belong to the model's thread; Execute may come from any
// thread. An apply posted before the handler was destroyed does nothing.
template <typename TProperty>
class CCustomPropertyDelayLoadHandler : public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
public:
    CCustomPropertyDelayLoadHandler(TProperty* property, System::IThreadInvoker* invoker)
        : m_property(property), m_invoker(invoker), m_liveness(std::make_shared<CLiveness>(this))
    {
    }

    ~CCustomPropertyDelayLoadHandler() override
    {
        {
            std::lock_guard<std::mutex> guard(m_liveness->lock);
            m_liveness->handler = nullptr;
        }
        delete m_connection;
        std::lock_guard<std::mutex> guard(m_pendingLock);
        delete m_pending;
    }

    CCustomPropertyDelayLoadHandler(const CCustomPropertyDelayLoadHandler&) = delete;
    CCustomPropertyDelayLoadHandler& operator=(const CCustomPropertyDelayLoadHandler&) = delete;

    // Takes the value over; a value still waiting to be applied is replaced.
    void Execute(IDynamicPropertyValue* value) override
    {
        {
            std::lock_guard<std::mutex> guard(m_pendingLock);
            if (m_pending != value)
                delete m_pending;
            m_pending = value;
        }
        if (m_invoker == nullptr || m_invoker->IsCurrentThread())
            Apply();
        else
            m_invoker->InvokeAsync(new CApplyCommand(m_liveness), true);
    }

    // Drops the current connection; connects to the value when it loads in
    // the background. The value is not owned; a null value only disconnects.
    void Watch(IDynamicPropertyValue* value)
    {
        DropConnection();
        if (value == nullptr)
            return;
        auto* delayed =
            static_cast<IDelayedPropertyValue*>(value->GetObject(Runtime::GUIDs::Interface::IDelayedPropertyValue));
        if (delayed != nullptr)
            m_connection = delayed->ConnectHandler(*this);
    }

    // Notified on the model's thread after each apply, with or without value.
    Core::IEventProvider& GetEventProvider() { return m_eventProvider; }
    // Whether the last apply had a value to give the property.
    bool IsApplied() const { return m_applied; }
    bool IsConnected() const { return m_connection != nullptr; }

private:
    struct CLiveness
    {
        explicit CLiveness(CCustomPropertyDelayLoadHandler* owner) : handler(owner) {}
        std::mutex lock;
        CCustomPropertyDelayLoadHandler* handler;
    };

    // Holds the handler weakly: a handler destroyed before the invoker ran the
    // command is not touched.
    class CApplyCommand : public Core::ICommand
    {
    public:
        explicit CApplyCommand(std::shared_ptr<CLiveness> liveness) : m_liveness(std::move(liveness)) {}
        void Execute() override
        {
            CCustomPropertyDelayLoadHandler* handler = nullptr;
            {
                std::lock_guard<std::mutex> guard(m_liveness->lock);
                handler = m_liveness->handler;
            }
            if (handler != nullptr)
                handler->Apply();
        }

    private:
        std::shared_ptr<CLiveness> m_liveness;
    };

    void DropConnection()
    {
        Core::IDisconnect* connection = m_connection;
        m_connection = nullptr;
        delete connection;
    }

    void Apply()
    {
        DropConnection();
        IDynamicPropertyValue* value = nullptr;
        {
            std::lock_guard<std::mutex> guard(m_pendingLock);
            value = m_pending;
            m_pending = nullptr;
        }
        m_applied = value != nullptr;
        if (value != nullptr)
        {
            if (m_property != nullptr)
                m_property->SetValue(*value);
            delete value;
        }
        m_eventProvider.Notify();
    }

    TProperty* m_property;
    System::IThreadInvoker* m_invoker;
    System::CMTEventProvider m_eventProvider;
    std::mutex m_pendingLock;
    IDynamicPropertyValue* m_pending = nullptr;
    Core::IDisconnect* m_connection = nullptr;
    bool m_applied = false;
    std::shared_ptr<CLiveness> m_liveness;
};

} // namespace Orvex::DataModel::Objects
