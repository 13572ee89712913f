/*
 * Adds an enabled state to the common event interface.
 */
#pragma once

#include "Orvex/GUI/IEvent.h"

namespace Orvex::GUI
{

class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};

} // namespace Orvex::GUI
