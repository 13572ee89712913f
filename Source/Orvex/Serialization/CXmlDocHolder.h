#pragma once

#include <tinyxml2.h>

namespace Orvex::Serialization
{

// Owns the tinyxml2 document of an XML data object. As the first base of
// CXmlDataObject, the document is built before the data object part and
// destroyed after it. Entities are processed and white space is preserved, so
// texts keep their leading and trailing spaces. tinyxml2 knows only the
// predefined and numeric entities: a document never makes it open another
// file or reach the network.
class CXmlDocHolder
{
public:
    CXmlDocHolder();
    virtual ~CXmlDocHolder();

    CXmlDocHolder(const CXmlDocHolder&) = delete;
    CXmlDocHolder& operator=(const CXmlDocHolder&) = delete;

    tinyxml2::XMLDocument& GetDocument() { return m_document; }
    const tinyxml2::XMLDocument& GetDocument() const { return m_document; }

protected:
    tinyxml2::XMLDocument m_document;
};

} // namespace Orvex::Serialization
