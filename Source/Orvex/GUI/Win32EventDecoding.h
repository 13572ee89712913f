#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Platform/Windowing/Message.h"

#include <cstdint>

// How the typed events unpack a message's parameters. Shared by the event
// classes of this library only.
namespace Orvex::GUI::Win32EventDecoding
{

inline std::int32_t SignedLowWord(std::uint64_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(value & 0xFFFFu));
}

inline std::int32_t SignedHighWord(std::uint64_t value)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((value >> 16) & 0xFFFFu));
}

// Client coordinates packed in lParam, moved by the offset of a translated copy.
inline Core::C2DPoint PositionFromLParam(Platform::Windowing::LParam lParam, Core::C2DPoint offset)
{
    const auto packed = static_cast<std::uint64_t>(lParam);
    Core::C2DPoint position(SignedLowWord(packed), SignedHighWord(packed));
    position += offset;
    return position;
}

// The reverse: a point packed as pointer messages carry it (WM_NCHITTEST).
inline Platform::Windowing::LParam LParamFromPoint(Core::C2DPoint point)
{
    const auto x = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.x));
    const auto y = static_cast<std::uint16_t>(static_cast<std::int16_t>(point.y));
    return static_cast<Platform::Windowing::LParam>(static_cast<std::uint32_t>(x) |
                                                    (static_cast<std::uint32_t>(y) << 16));
}

} // namespace Orvex::GUI::Win32EventDecoding
