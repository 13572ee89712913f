/*
 * Shares one native cursor handle between several cursor objects through a counted heap record.
 * Each object holds one count: a new record starts at 1, cloning adds one, and destroying an
 * object or giving it another handle gives one back. The release that takes the count to zero
 * deletes the record and, when the record owns it, the handle.
 */
#include "Orvex/Graphics/GUI/CCursor.h"

#include "Orvex/Graphics/GUI/CursorFile.h"
#include "Orvex/Graphics/GUI/OpenHandCursor.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Orvex::GUI
{

struct CCursor::Record
{
    Platform::Windowing::CursorHandle handle = nullptr;
    bool owned = true;
    std::atomic<std::int32_t> count{1};
};

CCursor::Record* CCursor::MakeRecord(Platform::Windowing::CursorHandle handle, bool owned)
{
    auto* record = new Record;
    record->handle = handle;
    record->owned = owned;
    return record;
}

void CCursor::Release(Record* record)
{
    // fetch_sub returns the count from before the subtraction, so 1 means the last holder. With
    // two holders the first release sees 2 and leaves the record alone.
    if (record->count.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (record->owned)
        Platform::Windowing::DestroyCursor(record->handle);
    delete record;
}

CCursor::CCursor(Platform::Windowing::CursorHandle handle) : m_record(MakeRecord(handle, true)) {}

CCursor::CCursor(Record* record) : m_record(record) {}

CCursor::~CCursor()
{
    Release(m_record);
}

Platform::Windowing::CursorHandle CCursor::GetNativeHandle() const
{
    return m_record->handle;
}

Platform::Windowing::CursorHandle CCursor::GetNativeHandle()
{
    return m_record->handle;
}

ICursor* CCursor::Clone() const
{
    m_record->count.fetch_add(1, std::memory_order_acq_rel);
    // The private constructor takes over the count just added and adds none itself.
    return new CCursor(m_record);
}

ICursor* CCursor::Clone()
{
    return static_cast<const CCursor*>(this)->Clone();
}

void CCursor::SetNativeHandle(Platform::Windowing::CursorHandle handle)
{
    // Clones made earlier keep the old record and its handle; only this object moves to the new
    // one.
    Release(m_record);
    m_record = MakeRecord(handle, true);
}

int CCursor::GetReferenceCount() const
{
    return m_record->count.load(std::memory_order_acquire);
}

CCursor* CCursor::CreateSystemCursor(int kind)
{
    Platform::Windowing::CursorHandle handle = nullptr;
    if (kind == kOpenHandCursorKind)
    {
        // Read once from the program's own cursor file image and kept until
        // the process ends.
        static const Platform::Windowing::CursorHandle openHand = [] {
            const std::vector<std::uint8_t> file = BuildOpenHandCursorFile();
            return DecodeCursorFile(file.data(), file.size());
        }();
        handle = openHand;
    }
    else
    {
        handle = Platform::Windowing::GetSystemCursor(kind);
    }
    if (handle == nullptr)
        return nullptr;
    return new CCursor(MakeRecord(handle, false));
}

} // namespace Orvex::GUI
