#pragma once

#include "Orvex/GUI/IEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class IMouseWheelEvent : public virtual IEvent
{
public:
    // Whole notches, positive away from the user.
    virtual std::int32_t GetDelta() const = 0;
    // Modifier codes of Keys::EModifierKey.
    virtual bool IsKeyDown(std::int32_t modifier) const = 0;
};

} // namespace Orvex::GUI
