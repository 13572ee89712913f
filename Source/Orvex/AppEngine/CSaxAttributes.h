#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"

#include <xercesc/sax2/Attributes.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Orvex::AppEngine
{

// The name and attributes of the element that the XML reader delivers, as
// UTF-8 texts in one buffer that is reused from element to element: once the
// buffer has grown to the document's largest element, reading an element
// allocates nothing. Lookups compare lengths first and read the texts in
// place. A walk over names or values (rare: definitions, recordings,
// expansion) fills a hash table once per element and walks that, so that the
// order is the one a CNamedAttributes filled in document order has.
//
// Texts live until the next Fill or FillName. An element can also be shown
// from texts kept elsewhere (View), a recording of the reader's elements.
// Used on the parser's thread.
class CSaxAttributes : public Containers::IConstNamedAttributes
{
public:
    // One attribute: where its name and value start in the element's texts,
    // and the name's length.
    struct Entry
    {
        std::uint32_t name;
        std::uint32_t nameLength;
        std::uint32_t value;
    };

    CSaxAttributes() = default;
    CSaxAttributes(const CSaxAttributes&) = delete;
    CSaxAttributes& operator=(const CSaxAttributes&) = delete;

    // The element's name and attributes; an attribute with an empty name is
    // left out, and of two of the same name the later one is read.
    void Fill(const XMLCh* elementName, const xercesc::Attributes& attributes);
    // The element's name alone (an end tag).
    void FillName(const XMLCh* elementName);
    // The element whose texts (size bytes, its name first) and attributes
    // are kept elsewhere; they must stay there while the element is in use.
    void View(const char* text, std::size_t size, const Entry* entries, std::size_t count);
    const char* GetElementName() const { return m_base; }
    // The bytes of the element's texts from GetElementName, and its
    // attributes in document order: what View takes back.
    std::size_t GetTextSize() const { return m_viewSize; }
    const Entry* GetEntries() const { return m_view; }
    std::size_t GetEntryCount() const { return m_viewCount; }
    // A value holds the character. Whether one holds kMark is noted while
    // an element is filled, so that asking costs nothing.
    bool HasValueWith(char character) const;
    static constexpr char kMark = '$';

    const char* GetAttribute(const char* name) const override;
    Containers::IConstValueIterator<const char*>* GetNamesIterator() const override;
    Containers::IConstValueIterator<const char*>* GetValuesIterator() const override;

private:
    void Clear();
    void Grow(std::size_t needed);
    // The element now shown is the one filled here.
    void ShowFilled();
    // Appends the text as UTF-8 with its NUL (an unpaired surrogate becomes
    // U+FFFD); its length in bytes.
    std::size_t Append(const XMLCh* text);
    const Containers::CNamedAttributes& Table() const;

    // Grown, never shrunk; m_size bytes in use.
    std::unique_ptr<char[]> m_text;
    std::size_t m_capacity = 0;
    std::size_t m_size = 0;
    std::vector<Entry> m_entries;
    // A fresh table per element: its order then matches a new table's.
    mutable std::optional<Containers::CNamedAttributes> m_table;
    // A filled value holds kMark; known for a filled element, not a viewed one.
    bool m_marked = false;
    bool m_markKnown = false;
    // The element shown: the filled one or a viewed one.
    const char* m_base = "";
    std::size_t m_viewSize = 0;
    const Entry* m_view = nullptr;
    std::size_t m_viewCount = 0;
};

} // namespace Orvex::AppEngine
