#pragma once

#include "Orvex/GUI/IEvent.h"

#include <cstdint>

namespace Orvex::GUI
{

class IHotKeyEvent : public virtual IEvent
{
public:
    // The virtual key of the hot key.
    virtual std::uint32_t GetKey() const = 0;
    // MOD_ALT, MOD_CONTROL, MOD_SHIFT and MOD_WIN bits.
    virtual std::uint32_t GetModifiers() const = 0;
};

} // namespace Orvex::GUI
