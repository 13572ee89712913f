#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/GUI/IEvent.h"

namespace Orvex::GUI
{
// WM_CREATE: where the new window is placed and how large it is.
class IWindowCreateEvent : public virtual IEvent
{
public:
    virtual Core::C2DRectangle GetRect() const = 0;
};

} // namespace Orvex::GUI
