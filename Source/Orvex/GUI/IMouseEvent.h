#pragma once

#include "Orvex/GUI/IPositionEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

// A pointer event: where, which buttons, which modifiers.
class IMouseEvent : public virtual IPositionEvent
{
public:
    // Modifier codes of Keys::EModifierKey.
    virtual bool IsKeyDown(std::int32_t modifier) const = 0;
    // 0 left, 1 right, 2 middle, 3 either extra button; false for others.
    virtual bool IsButtonDown(std::int32_t button) const = 0;
    virtual bool IsAnyButtonDown() const = 0;
};

} // namespace Orvex::GUI
