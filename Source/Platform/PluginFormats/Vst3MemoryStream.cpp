/*
 * Reads and writes bytes at a shared cursor, either in the stream's own vector or in a caller's
 * memory. A non-null m_view selects the second mode, in which the size never changes. In the first
 * mode m_size follows the vector's size, and growth goes through EnsureSize, which enforces
 * kMaxSize and reports failed allocations as false. The cursor moves independently of the size and
 * may lie beyond it.
 */
#include "Platform/PluginFormats/Vst3MemoryStream.h"

#include "Platform/PluginFormats/Vst3FObject.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace Steinberg
{

// Null memory leaves m_view null, so the result is not an empty view but a growable stream of its
// own.
MemoryStream::MemoryStream(void* memory, TSize size)
    : m_view(static_cast<char*>(memory)), m_size(memory != nullptr ? std::max<TSize>(size, 0) : 0)
{
}

tresult PLUGIN_API MemoryStream::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (FUnknown::iid.equals(iid) || IBStream::iid.equals(iid))
        return ReturnInterface(static_cast<IBStream*>(this), obj);
    if (ISizeableStream::iid.equals(iid))
        return ReturnInterface(static_cast<ISizeableStream*>(this), obj);
    *obj = nullptr;
    return kNoInterface;
}

uint32 PLUGIN_API MemoryStream::addRef()
{
    return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 PLUGIN_API MemoryStream::release()
{
    // The owner ends the stream's life; an unbalanced release stops at 0.
    uint32 count = m_refCount.load(std::memory_order_relaxed);
    // A failed exchange reloads count, so the test against 0 is repeated with the current value
    // and the counter cannot wrap below 0.
    while (count > 0 && !m_refCount.compare_exchange_weak(count, count - 1, std::memory_order_relaxed))
    {
    }
    return count > 0 ? count - 1 : 0;
}

tresult PLUGIN_API MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead)
{
    if (numBytesRead != nullptr)
        *numBytesRead = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    // The cursor may lie past the end after a seek or a cut; the difference is then negative and
    // counts as nothing left. With size 10, a cursor at 6 and a request for 8 give 4 bytes; a
    // cursor at 14 gives 0, still with kResultOk.
    const int64 available = std::max<int64>(m_size - m_cursor, 0);
    const auto count = static_cast<int32>(std::min<int64>(numBytes, available));
    if (count > 0)
    {
        std::memcpy(buffer, getData() + m_cursor, static_cast<std::size_t>(count));
        m_cursor += count;
    }
    if (numBytesRead != nullptr)
        *numBytesRead = count;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten)
{
    if (numBytesWritten != nullptr)
        *numBytesWritten = 0;
    if (numBytes < 0 || (buffer == nullptr && numBytes > 0))
        return kInvalidArgument;
    if (numBytes == 0)
        return kResultOk;
    // Computed in 64 bits: the cursor is at most kMaxSize, so adding an int32 cannot overflow.
    const int64 end = m_cursor + numBytes;
    // A write that does not fit is refused whole: no byte is copied and the cursor stays.
    // kResultFalse means the end of a view, kOutOfMemory an own buffer that could not grow.
    if (end > m_size && !EnsureSize(end))
        return m_view != nullptr ? kResultFalse : kOutOfMemory;
    std::memcpy(m_view != nullptr ? m_view + m_cursor : m_buffer.data() + m_cursor, buffer,
                static_cast<std::size_t>(numBytes));
    m_cursor = end;
    if (numBytesWritten != nullptr)
        *numBytesWritten = numBytes;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::seek(int64 pos, int32 mode, int64* result)
{
    int64 base = 0;
    switch (mode)
    {
    case kIBSeekSet:
        break;
    case kIBSeekCur:
        base = m_cursor;
        break;
    case kIBSeekEnd:
        // Offsets from the end are normally negative: size 100 and pos -20 give 80.
        base = m_size;
        break;
    default:
        return kInvalidArgument;
    }
    // Positions outside 0 .. kMaxSize are refused (and cannot overflow here:
    // base is at most kMaxSize).
    if (pos < -base || pos > kMaxSize - base)
        return kInvalidArgument;
    m_cursor = base + pos;
    if (result != nullptr)
        *result = m_cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::tell(int64* pos)
{
    if (pos == nullptr)
        return kInvalidArgument;
    *pos = m_cursor;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::getStreamSize(int64& size)
{
    size = m_size;
    return kResultOk;
}

tresult PLUGIN_API MemoryStream::setStreamSize(int64 size)
{
    if (size < 0 || size > kMaxSize)
        return kInvalidArgument;
    if (m_view != nullptr)
        return kResultFalse;
    // Only growth can fail, so it goes first; the resize below then finds the size already right
    // and acts only for a cut. The cursor is not moved.
    if (size > m_size && !EnsureSize(size))
        return kOutOfMemory;
    m_size = size;
    m_buffer.resize(static_cast<std::size_t>(size));
    return kResultOk;
}

void MemoryStream::clear()
{
    // A view keeps its bytes and size and is only rewound.
    if (m_view == nullptr)
    {
        m_buffer.clear();
        m_size = 0;
    }
    m_cursor = 0;
}

bool MemoryStream::reserve(TSize size)
{
    if (m_view != nullptr || size < 0 || size > kMaxSize)
        return false;
    try
    {
        m_buffer.reserve(static_cast<std::size_t>(size));
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    return true;
}

// Sets the size exactly rather than as a minimum, so callers must ask only for more than m_size; a
// smaller value would cut the content.
bool MemoryStream::EnsureSize(int64 size)
{
    if (m_view != nullptr || size > kMaxSize)
        return false;
    try
    {
        // Zeros fill what a seek past the end left open.
        m_buffer.resize(static_cast<std::size_t>(size), 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    // Updated only after the resize succeeded, so a failure leaves size and content as they were.
    m_size = size;
    return true;
}

} // namespace Steinberg
