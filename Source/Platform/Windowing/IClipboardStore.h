#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Platform::Windowing
{

// A clipboard format: a predefined number below 0xC000 or one handed out by
// IClipboardStore::RegisterFormat. 0 is no format.
using ClipboardFormat = std::uint32_t;

inline constexpr ClipboardFormat kClipboardNoFormat = 0;
// NUL-terminated UTF-16 text in native byte order.
inline constexpr ClipboardFormat kClipboardUnicodeText = 13;
// A list of file paths (drag and drop of files).
inline constexpr ClipboardFormat kClipboardFileList = 15;
// Registered formats take the ids of this range, in registration order.
inline constexpr ClipboardFormat kFirstRegisteredClipboardFormat = 0xC000;
inline constexpr ClipboardFormat kLastRegisteredClipboardFormat = 0xFFFF;

// The bytes stored under one format. A block never changes once stored: a new
// SetData stores a new block. Readers share ownership, so bytes they hold stay
// valid after the clipboard is emptied or the format replaced.
using ClipboardBlock = std::vector<std::uint8_t>;

// The system clipboard: byte blocks stored under numeric formats. The
// headless back end keeps it inside the process; the X11 one maps it onto
// the X11 selection.
//
// Opening. One thread at a time holds the clipboard open. Open never waits:
// while another thread holds it, it answers false and the caller retries.
// Opens by the holding thread nest, each balanced by a Close. Empty, SetData,
// GetData and NextFormat act only for the holding thread (false, null or 0
// otherwise), so a sequence of changes and reads is seen whole. HasFormat,
// SequenceNumber, RegisterFormat and FormatName need no open.
//
// All members may be called from any thread.
class IClipboardStore
{
public:
    virtual ~IClipboardStore() = default;

    // True when the calling thread now holds the clipboard open.
    virtual bool Open() = 0;
    // Undoes one Open of the calling thread; the clipboard is free again when
    // its opens are all closed. False when the caller does not hold it open.
    virtual bool Close() = 0;

    // Removes every format. A change even when the clipboard was empty.
    virtual bool Empty() = 0;
    // Stores a copy of the bytes under the format, replacing a block already
    // stored under it (the format keeps its place in the order). A size of 0
    // stores an empty block. False for format 0, an id of the registered
    // range that was never registered, or null data with a size above 0.
    virtual bool SetData(ClipboardFormat format, const void* data, std::size_t size) = 0;
    // The block stored under the format, or null when there is none.
    virtual std::shared_ptr<const ClipboardBlock> GetData(ClipboardFormat format) const = 0;
    // Walks the stored formats in the order they were first set: 0 gives the
    // first, a stored format the one after it; 0 after the last, for an empty
    // clipboard, or for a format that is not stored.
    virtual ClipboardFormat NextFormat(ClipboardFormat format) const = 0;

    virtual bool HasFormat(ClipboardFormat format) const = 0;
    // Grows by one on every change (Empty, SetData), wrapping after 2^32.
    virtual std::uint32_t SequenceNumber() const = 0;
    // The format id of a name, registering it on first use. Names compare
    // exactly (byte for byte, letter case included), so the name read back by
    // FormatName is always the one that was registered. 0 for an empty name,
    // a name holding a NUL byte, or when the registered range is used up.
    virtual ClipboardFormat RegisterFormat(const std::string& name) = 0;
    // The registered name of a format. False, clearing the name, for a
    // predefined or unknown format.
    virtual bool FormatName(ClipboardFormat format, std::string& name) const = 0;
};

} // namespace Platform::Windowing
