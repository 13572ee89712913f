#pragma once

#include "Orvex/Serialization/CXmlBaseDataObject.h"
#include "Orvex/Serialization/CXmlDocHolder.h"

#include <cstddef>
#include <cstdint>

namespace Orvex::Serialization
{

// An XML data object that owns its whole document and stands for its root
// element. Presets, plug-in state, settings files and clipboard contents are
// saved and loaded through it. A carriage return in a text is written as a
// character reference so that it survives a save and load. Belongs to one
// thread.
class CXmlDataObject : public CXmlDocHolder, public CXmlBaseDataObject
{
public:
    // A document holding the XML declaration (version 1.0, UTF-8) and an empty
    // root element of that name; no context attributes, not incremental. A
    // root name that is not an XML name gives an object without element.
    CXmlDataObject(const char* rootName, std::int32_t mode);
    // A copy of the other document (printed and parsed again), with its mode,
    // context attributes and incremental flag.
    CXmlDataObject(const CXmlDataObject& other);
    CXmlDataObject& operator=(const CXmlDataObject&) = delete;
    ~CXmlDataObject() override;

    // Replace the whole document and make its first element the object's
    // element. False, leaving an object without element, when the file cannot
    // be read or the text is not well-formed XML or holds no element. The file
    // at path is the only one opened. Parse takes `length` bytes of text, or
    // the text up to its NUL when length is the largest size_t.
    bool LoadFile(const char* path);
    bool Parse(const char* text, std::size_t length);

    // The whole document, declaration included, indented (one element per
    // line). False when the file cannot be written completely.
    bool SaveFile(const char* path) const;
    // The whole document, declaration included, without line breaks or
    // indentation, as a new array that the caller frees with delete[].
    bool ToText(char*& text) const;

private:
    void TakeFirstElement(bool loaded);
};

} // namespace Orvex::Serialization
