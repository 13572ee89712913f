/*
 * Hands out cursor records of two kinds that share one handle type. System shapes live in a static
 * table built on first use, while image cursors are allocated singly and belong to the caller.
 * DestroyCursor tells them apart by address, so a handle from either source may be passed to it.
 */
#include "Platform/Windowing/Cursors.h"

#include <array>
#include <utility>

namespace Platform::Windowing
{

namespace
{

const std::array<CursorRecord, kSystemCursorKinds>& SystemCursorRecords()
{
    // The language runs this initializer once, even when several threads make the first call
    // together.
    static const std::array<CursorRecord, kSystemCursorKinds> records = [] {
        std::array<CursorRecord, kSystemCursorKinds> made{};
        for (int kind = 0; kind < kSystemCursorKinds; ++kind)
            made[static_cast<std::size_t>(kind)].systemKind = kind;
        return made;
    }();
    return records;
}

bool IsSystemRecord(CursorHandle cursor)
{
    const auto& records = SystemCursorRecords();
    return cursor >= records.data() && cursor < records.data() + records.size();
}

} // namespace

CursorHandle GetSystemCursor(int kind)
{
    if (kind < 0 || kind >= kSystemCursorKinds)
        return nullptr;
    return &SystemCursorRecords()[static_cast<std::size_t>(kind)];
}

CursorHandle CreateImageCursor(std::int32_t width, std::int32_t height, std::int32_t hotSpotX, std::int32_t hotSpotY,
                               std::vector<std::uint32_t> pixels)
{
    if (width <= 0 || height <= 0 || hotSpotX < 0 || hotSpotY < 0 || hotSpotX >= width || hotSpotY >= height)
        return nullptr;
    // Multiplied as size_t, so that large sizes do not overflow 32-bit arithmetic.
    if (pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return nullptr;
    auto* record = new CursorRecord;
    record->width = width;
    record->height = height;
    record->hotSpotX = hotSpotX;
    record->hotSpotY = hotSpotY;
    record->pixels = std::move(pixels);
    return record;
}

void DestroyCursor(CursorHandle cursor)
{
    // A system record is an element of the static array and must not reach delete.
    if (cursor == nullptr || IsSystemRecord(cursor))
        return;
    delete cursor;
}

} // namespace Platform::Windowing
