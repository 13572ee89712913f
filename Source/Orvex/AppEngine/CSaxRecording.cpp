#include "Orvex/AppEngine/CSaxRecording.h"

#include <algorithm>
#include <cstring>

namespace Orvex::AppEngine
{

template <typename T, std::size_t kBlock>
T* CSaxRecording::TBlocks<T, kBlock>::Add(const T* items, std::size_t size)
{
    if (size == 0)
        return nullptr;
    if (size > capacity - used)
    {
        // Only the texts of one element or the attributes of one ever need
        // more than a block: they get a block of their own size.
        capacity = std::max(kBlock, size);
        blocks.emplace_back(new T[capacity]);
        used = 0;
    }
    T* at = blocks.back().get() + used;
    std::copy(items, items + size, at);
    used += size;
    count += size;
    return at;
}

template <typename T, std::size_t kBlock>
void CSaxRecording::TBlocks<T, kBlock>::Reset()
{
    blocks.clear();
    blocks.shrink_to_fit();
    used = kBlock;
    capacity = kBlock;
    count = 0;
}

void CSaxRecording::Begin(const char* path)
{
    Clear();
    m_path.assign(path != nullptr ? path : "");
}

void CSaxRecording::Clear()
{
    m_path.clear();
    m_complete = false;
    m_events.Reset();
    m_text.Reset();
    m_entries.Reset();
}

void CSaxRecording::AddElement(Kind kind, int line, const CSaxAttributes& element)
{
    const Event event{m_text.Add(element.GetElementName(), element.GetTextSize()),
                      m_entries.Add(element.GetEntries(), element.GetEntryCount()),
                      static_cast<std::uint32_t>(element.GetTextSize()),
                      static_cast<std::uint32_t>(element.GetEntryCount()), line, kind};
    m_events.Add(&event, 1);
}

void CSaxRecording::AddMessage(Kind kind, int line, const char* text)
{
    const std::size_t size = std::strlen(text) + 1;
    const Event event{m_text.Add(text, size), nullptr, static_cast<std::uint32_t>(size), 0, line, kind};
    m_events.Add(&event, 1);
}

bool CSaxRecording::IsRecordingOf(const char* path) const
{
    return m_complete && path != nullptr && m_path == path;
}

} // namespace Orvex::AppEngine
