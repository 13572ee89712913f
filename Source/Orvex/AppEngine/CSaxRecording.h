#pragma once

#include "Orvex/AppEngine/CSaxAttributes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::AppEngine
{

// What the XML reader delivered while it read one file: its element starts
// (name and attributes) and ends, and its warnings and errors, each with the
// reader's line, in order. A second pass over the same file within one
// reading takes them from here instead of scanning the file again. Texts,
// attribute tables and events sit in blocks that never move once written,
// so recording an element costs a copy of its bytes and, now and then, a
// new block.
//
// Complete only once the reader got through the file without an exception.
// Used on the parser's thread.
class CSaxRecording
{
public:
    enum class Kind : unsigned char
    {
        kStart,
        kEnd,
        kWarning,
        kError,
        kFatalError
    };
    struct Event
    {
        // The element's texts (its name first) or the message's, with its NUL.
        const char* text;
        const CSaxAttributes::Entry* entries;
        std::uint32_t textSize;
        std::uint32_t entryCount;
        int line;
        Kind kind;
    };

    CSaxRecording() = default;
    CSaxRecording(const CSaxRecording&) = delete;
    CSaxRecording& operator=(const CSaxRecording&) = delete;

    // Forgets what was recorded; the recording that follows is of the file
    // at the path (absolute).
    void Begin(const char* path);
    void AddElement(Kind kind, int line, const CSaxAttributes& element);
    void AddMessage(Kind kind, int line, const char* text);
    // The reader got through the file.
    void Complete() { m_complete = true; }
    // Forgets everything, its memory too.
    void Clear();

    // A complete recording of the file at the path.
    bool IsRecordingOf(const char* path) const;
    std::size_t GetEventCount() const { return m_events.count; }
    const Event& GetEvent(std::size_t index) const { return m_events.At(index); }

private:
    // Items appended in blocks of at least kBlock; a run added at once stays
    // in one block.
    template <typename T, std::size_t kBlock>
    struct TBlocks
    {
        T* Add(const T* items, std::size_t size);
        const T& At(std::size_t index) const { return blocks[index / kBlock][index % kBlock]; }
        void Reset();

        std::vector<std::unique_ptr<T[]>> blocks;
        std::size_t used = kBlock;
        std::size_t capacity = kBlock;
        std::size_t count = 0;
    };

    std::string m_path;
    bool m_complete = false;
    // Events in blocks of one size, so that the index finds them.
    TBlocks<Event, 1024> m_events;
    TBlocks<char, 65536> m_text;
    TBlocks<CSaxAttributes::Entry, 4096> m_entries;
};

} // namespace Orvex::AppEngine
