#pragma once

#include "Orvex/Containers/CNamedAttributes.h"
#include "Orvex/Containers/IConstNamedAttributes.h"

#include <xercesc/sax2/Attributes.hpp>

#include <cstddef>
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
// Texts live until the next Fill or FillName. Used on the parser's thread.
class CSaxAttributes : public Containers::IConstNamedAttributes
{
public:
    CSaxAttributes() = default;
    CSaxAttributes(const CSaxAttributes&) = delete;
    CSaxAttributes& operator=(const CSaxAttributes&) = delete;

    // The element's name and attributes; an attribute with an empty name is
    // left out, and of two of the same name the later one is read.
    void Fill(const XMLCh* elementName, const xercesc::Attributes& attributes);
    // The element's name alone (an end tag).
    void FillName(const XMLCh* elementName);
    const char* GetElementName() const { return m_text.get(); }
    // A value holds the character.
    bool HasValueWith(char character) const;

    const char* GetAttribute(const char* name) const override;
    Containers::IConstValueIterator<const char*>* GetNamesIterator() const override;
    Containers::IConstValueIterator<const char*>* GetValuesIterator() const override;

private:
    struct Entry
    {
        std::size_t name;
        std::size_t nameLength;
        std::size_t value;
    };

    void Clear();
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
};

} // namespace Orvex::AppEngine
