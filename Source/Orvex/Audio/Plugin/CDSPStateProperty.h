#pragma once

#include "Orvex/DataModel/Objects/CCaptureCustomProperty.h"

namespace Orvex::Core
{
class ILock;
}

namespace Orvex::Audio::DSP
{
class IFilter;
}

namespace Orvex::Audio::Plugin
{

// A filter's internal state presented as a custom property. The direction is
// always explicit: SetValue pushes a value into the filter, Refresh pulls the
// filter's state into the value. Every exchange with the filter runs under
// the given lock; events fire after it is released.
class CDSPStateProperty : public DataModel::Objects::CCaptureCustomProperty
{
public:
    // Neither is owned; the lock may be null. The new property takes the
    // filter's current state: creating one never changes the filter.
    CDSPStateProperty(DSP::IFilter* filter, Core::ILock* lock);
    ~CDSPStateProperty() override;

    void SetValue(const DataModel::Objects::IDynamicPropertyValue& value) override;
    // Reads the filter's state into the held value and fires value changed.
    void Refresh();

private:
    Serialization::ISerializable* GetInternalState() const;

    DSP::IFilter* m_filter;
    Core::ILock* m_lock;
};

} // namespace Orvex::Audio::Plugin
