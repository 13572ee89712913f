#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

#include <atomic>
#include <vector>

namespace Steinberg
{

// A byte stream in memory for states and presets: either its own growable
// buffer, or a view over the caller's bytes of a fixed size (reads and writes
// stay inside them). Reads past the end give the bytes that remain; a seek
// may go past the end, and a write there fills the gap with zeros. Its owner
// controls its life (a member or a local): addRef and release only count.
// Not thread-safe.
class MemoryStream : public IBStream, public ISizeableStream
{
public:
    // The largest size a stream grows to; writes beyond it fail.
    static constexpr int64 kMaxSize = 0x7FFFFFFF;

    MemoryStream() = default;
    // A view over size bytes at memory; size below 0 counts as 0.
    MemoryStream(void* memory, TSize size);
    virtual ~MemoryStream() = default;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API read(void* buffer, int32 numBytes, int32* numBytesRead = nullptr) override;
    tresult PLUGIN_API write(void* buffer, int32 numBytes, int32* numBytesWritten = nullptr) override;
    tresult PLUGIN_API seek(int64 pos, int32 mode, int64* result = nullptr) override;
    tresult PLUGIN_API tell(int64* pos) override;

    tresult PLUGIN_API getStreamSize(int64& size) override;
    // Cuts or grows (zero-filled) the content; a view cannot change size.
    tresult PLUGIN_API setStreamSize(int64 size) override;

    // The content; valid until the next write or resize.
    const char* getData() const { return m_view != nullptr ? m_view : m_buffer.data(); }
    TSize getSize() const { return m_size; }
    // Empties the content and rewinds; an own buffer keeps its capacity, so a
    // stream reused for states of one size stops allocating.
    void clear();
    // Room for size bytes in an own buffer without growing later: false when
    // it cannot be reserved.
    bool reserve(TSize size);

private:
    bool EnsureSize(int64 size);

    std::vector<char> m_buffer;
    char* m_view = nullptr;
    int64 m_size = 0;
    int64 m_cursor = 0;
    std::atomic<uint32> m_refCount{1};
};

} // namespace Steinberg
