#pragma once

#include "Orvex/GUI/IEvent.h"
#include "Orvex/GUI/Keys.h"

#include <cstdint>

namespace Orvex::GUI
{

// A key message (down, up) or a character message.
class IKeyEvent : public virtual IEvent
{
public:
    // Keys::kCharacter for a character message.
    virtual Keys::EVirtualKey GetKey() const = 0;
    // The low byte of a character message's unit; 255 for key messages.
    virtual std::uint8_t GetCharacter() const = 0;
    // The UTF-8 form of a character message's unit (NUL-terminated, lives as
    // long as the event); null for key messages.
    virtual const char* GetText() const = 0;
    // Modifier codes of Keys::EModifierKey.
    virtual bool IsKeyDown(std::int32_t modifier) const = 0;
    virtual std::int32_t GetRepeatCount() const = 0;
    // The message's virtual key or character unit as it came.
    virtual std::int32_t GetNativeKeyCode() const = 0;
};

} // namespace Orvex::GUI
