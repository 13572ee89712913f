#pragma once

#include "Orvex/Core/IValueChangedEventProvider.h"
#include "Orvex/DataModel/CEventProviderMTProxy.h"

namespace Orvex::DataModel::Objects
{

// The value-changed event of a model object on another thread, mirrored on
// the consumer's thread (see CEventProviderMTProxy).
class CValueChangedEventProviderMTProxy : public virtual Core::IValueChangedEventProvider
{
public:
    // The target event is taken on the calling thread; connecting to it runs
    // on the attach invoker's thread.
    CValueChangedEventProviderMTProxy(const Core::IValueChangedEventProvider& target,
                                      System::IThreadInvoker* updateInvoker, System::IThreadInvoker& attachInvoker)
        : m_events(target.GetValueChangedEvent(), updateInvoker, attachInvoker)
    {
    }

    Core::IEventProvider& GetValueChangedEvent() const override { return m_events; }

private:
    mutable CEventProviderMTProxy m_events;
};

} // namespace Orvex::DataModel::Objects
