/*
 * An event that carries a size, as IWidgetBaseEventsTarget::OnSize receives it.
 */
#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/GUI/IEvent.h"

namespace Orvex::GUI
{

class ISizeEvent : public virtual IEvent
{
public:
    virtual Core::C2DSize GetSize() const = 0;
};

} // namespace Orvex::GUI
