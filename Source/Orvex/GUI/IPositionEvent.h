#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/IEvent.h"

namespace Orvex::GUI
{

// An event at a point in client coordinates of the window that got it.
class IPositionEvent : public virtual IEvent
{
public:
    virtual Core::C2DPoint GetPosition() const = 0;
};

} // namespace Orvex::GUI
