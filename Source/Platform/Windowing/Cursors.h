#pragma once

#include <cstdint>
#include <vector>

// Mouse cursors as plain records: a system shape by kind, or a finished
// image (32-bit premultiplied ARGB words, rows top-down, and a hot spot).
// The window layer decodes nothing: callers hand it pixels. A back end turns
// the records into native cursors when it shows windows for real; the
// headless one keeps them as they are. Safe from any thread.
namespace Platform::Windowing
{

// Kinds of the system shapes: arrow, hand, cross, wait, up arrow, four-way
// move, horizontal, vertical and the two diagonal resizes, no, arrow with
// hourglass, I-beam.
constexpr int kSystemCursorKinds = 13;

struct CursorRecord
{
    // 0 to kSystemCursorKinds - 1 for a system shape, -1 for an image.
    int systemKind = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t hotSpotX = 0;
    std::int32_t hotSpotY = 0;
    // width x height words, empty for a system shape.
    std::vector<std::uint32_t> pixels;
};

using CursorHandle = const CursorRecord*;

// The process's record of a system shape, never destroyed; null for any
// other kind.
CursorHandle GetSystemCursor(int kind);

// A new image cursor that the caller destroys; null when the size is not
// positive, the pixels do not match it or the hot spot lies outside.
CursorHandle CreateImageCursor(std::int32_t width, std::int32_t height, std::int32_t hotSpotX,
                               std::int32_t hotSpotY, std::vector<std::uint32_t> pixels);

// Destroys an image cursor; system shapes and null are left alone.
void DestroyCursor(CursorHandle cursor);

} // namespace Platform::Windowing
