// The cursor file reader: any input gives a cursor whose pixels match its
// size and whose hot spot lies inside it, or null; every read stays inside
// the input.
#include "Orvex/Graphics/GUI/CursorFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Platform::Windowing::CursorHandle cursor = Orvex::GUI::DecodeCursorFile(data, size);
    if (cursor == nullptr)
        return 0;
    if (cursor->width < 1 || cursor->height < 1 || cursor->width > Orvex::GUI::kMaxCursorSide ||
        cursor->height > Orvex::GUI::kMaxCursorSide ||
        cursor->pixels.size() != static_cast<std::size_t>(cursor->width) * static_cast<std::size_t>(cursor->height) ||
        cursor->hotSpotX >= cursor->width || cursor->hotSpotY >= cursor->height)
        std::abort();
    Platform::Windowing::DestroyCursor(cursor);
    return 0;
}
