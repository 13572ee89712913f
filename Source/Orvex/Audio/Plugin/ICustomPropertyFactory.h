#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"

namespace Orvex::Audio::Plugin
{

// Makes custom properties that present the filter's internal state.
class ICustomPropertyFactory
{
public:
    // A new property over the filter's internal state, owned by the caller;
    // null when the filter has none (or is gone). Not for the audio thread:
    // it allocates and exchanges the state under the filter-state lock.
    virtual DataModel::ICaptureCustomProperty* CreateCustomProperty() = 0;
    virtual ~ICustomPropertyFactory() = default;
};

} // namespace Orvex::Audio::Plugin
