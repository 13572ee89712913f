/*
 * Converts an element's name and attributes from the XML parser's UTF-16 into UTF-8 texts packed
 * in one buffer, and answers look-ups from it. Entries hold offsets, not pointers, so they survive
 * when the buffer grows. Look-ups read through a view, which is set either to the object's own
 * buffer after filling or to storage owned by someone else. The attribute table is built only when
 * an iterator is asked for.
 */
#include "Orvex/AppEngine/CSaxAttributes.h"

#include <cstring>

namespace Orvex::AppEngine
{

void CSaxAttributes::Clear()
{
    // The buffer and its capacity are kept for the next element. The view is not reset here, so
    // ShowFilled or View must follow before any look-up.
    m_size = 0;
    m_marked = false;
    m_entries.clear();
    m_table.reset();
}

void CSaxAttributes::Grow(std::size_t needed)
{
    // Doubles from the current capacity, or from 256 at first: a need of 300 bytes gives 512.
    std::size_t capacity = m_capacity > 0 ? m_capacity : 256;
    while (capacity < needed)
        capacity *= 2;
    std::unique_ptr<char[]> grown(new char[capacity]);
    if (m_size > 0)
        std::memcpy(grown.get(), m_text.get(), m_size);
    m_text = std::move(grown);
    m_capacity = capacity;
}

std::size_t CSaxAttributes::Append(const XMLCh* text)
{
    // One pass: room for the longest sequence (four bytes) and the NUL is
    // made sure of before each character.
    constexpr std::size_t kRoom = 5;
    unsigned char* out = reinterpret_cast<unsigned char*>(m_text.get()) + m_size;
    unsigned char* limit = reinterpret_cast<unsigned char*>(m_text.get()) + m_capacity;
    unsigned char* start = out;
    const std::size_t begin = m_size;
    bool marked = false;
    for (std::size_t i = 0;;)
    {
        if (static_cast<std::size_t>(limit - out) < kRoom)
        {
            // Grow copies only m_size bytes, so the bytes written so far are counted first. It
            // also frees the old block, so all three pointers are rebuilt, with begin as an offset
            // that stays valid. An object without a buffer gets its first one here too.
            m_size = begin + static_cast<std::size_t>(out - start);
            Grow(m_size + kRoom);
            start = reinterpret_cast<unsigned char*>(m_text.get()) + begin;
            out = reinterpret_cast<unsigned char*>(m_text.get()) + m_size;
            limit = reinterpret_cast<unsigned char*>(m_text.get()) + m_capacity;
        }
        char32_t code = text[i++];
        if (code == 0)
            break;
        if (code < 0x80)
        {
            // XML names never hold the mark: only values set it.
            marked = marked || code == kMark;
            *out++ = static_cast<unsigned char>(code);
            continue;
        }
        // A surrogate pair becomes one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. A surrogate without its partner becomes U+FFFD.
        if (code >= 0xD800 && code <= 0xDFFF)
        {
            // The text ends with a NUL, so the unit after is always there.
            if (code <= 0xDBFF && text[i] >= 0xDC00 && text[i] <= 0xDFFF)
                code = 0x10000 + ((code - 0xD800) << 10) + (text[i++] - 0xDC00);
            else
                code = 0xFFFD;
        }
        // Each branch writes all bytes but the last, which the shared line after them adds: U+20AC
        // becomes E2 82, then AC.
        if (code < 0x800)
        {
            *out++ = static_cast<unsigned char>(0xC0 | (code >> 6));
        }
        else if (code < 0x10000)
        {
            *out++ = static_cast<unsigned char>(0xE0 | (code >> 12));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        }
        else
        {
            *out++ = static_cast<unsigned char>(0xF0 | (code >> 18));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 12) & 0x3F));
            *out++ = static_cast<unsigned char>(0x80 | ((code >> 6) & 0x3F));
        }
        *out++ = static_cast<unsigned char>(0x80 | (code & 0x3F));
    }
    *out = '\0';
    // The length returned leaves out the NUL, but m_size counts it, so the next text starts right
    // after it.
    const std::size_t length = static_cast<std::size_t>(out - start);
    m_size = begin + length + 1;
    m_marked = m_marked || marked;
    return length;
}

// Must come after the last Append and push_back, since both can move the storage that the view
// points to.
void CSaxAttributes::ShowFilled()
{
    m_markKnown = true;
    m_base = m_text.get();
    m_viewSize = m_size;
    m_view = m_entries.data();
    m_viewCount = m_entries.size();
}

void CSaxAttributes::FillName(const XMLCh* elementName)
{
    Clear();
    Append(elementName);
    ShowFilled();
}

// Nothing is copied: the text and entries must stay alive and in place while this view is used.
void CSaxAttributes::View(const char* text, std::size_t size, const Entry* entries, std::size_t count)
{
    m_table.reset();
    // The marked flag describes only text converted by Append, so HasValueWith has to scan a view
    // of other storage.
    m_markKnown = false;
    m_base = text;
    m_viewSize = size;
    m_view = entries;
    m_viewCount = count;
}

void CSaxAttributes::Fill(const XMLCh* elementName, const xercesc::Attributes& attributes)
{
    FillName(elementName);
    const XMLSize_t count = attributes.getLength();
    for (XMLSize_t i = 0; i < count; ++i)
    {
        const std::size_t name = m_size;
        const std::size_t nameLength = Append(attributes.getQName(i));
        if (nameLength == 0)
        {
            // Drops the NUL just written for the empty name, so a skipped attribute leaves nothing
            // in the buffer.
            m_size = name;
            continue;
        }
        const std::size_t value = m_size;
        Append(attributes.getValue(i));
        m_entries.push_back(Entry{static_cast<std::uint32_t>(name), static_cast<std::uint32_t>(nameLength),
                                  static_cast<std::uint32_t>(value)});
    }
    ShowFilled();
}

bool CSaxAttributes::HasValueWith(char character) const
{
    if (character == kMark && m_markKnown)
        return m_marked;
    for (std::size_t i = 0; i < m_viewCount; ++i)
        if (std::strchr(m_base + m_view[i].value, character) != nullptr)
            return true;
    return false;
}

const char* CSaxAttributes::GetAttribute(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const std::size_t length = std::strlen(name);
    // From the last: a later attribute of the same name is the one read.
    for (std::size_t i = m_viewCount; i-- > 0;)
    {
        const Entry& entry = m_view[i];
        // The lengths are compared first, so "id" does not match "id1" and memcmp stays within the
        // stored name.
        if (entry.nameLength == length && std::memcmp(m_base + entry.name, name, length) == 0)
            return m_base + entry.value;
    }
    return nullptr;
}

const Containers::CNamedAttributes& CSaxAttributes::Table() const
{
    // Built from the view at first use and kept until Clear or View drops it, so later iterators
    // share the same table.
    if (!m_table.has_value())
    {
        m_table.emplace();
        for (std::size_t i = 0; i < m_viewCount; ++i)
            m_table->SetAttribute(m_base + m_view[i].name, m_base + m_view[i].value);
    }
    return *m_table;
}

Containers::IConstValueIterator<const char*>* CSaxAttributes::GetNamesIterator() const
{
    return Table().GetNamesIterator();
}

Containers::IConstValueIterator<const char*>* CSaxAttributes::GetValuesIterator() const
{
    return Table().GetValuesIterator();
}

} // namespace Orvex::AppEngine
