#pragma once

#include "Orvex/Containers/CNamedAttributes.h"

namespace Orvex::AppEngine
{

// The attribute table of one markup element, filled from the UTF-16 texts
// that the XML reader delivers and stored as UTF-8. Built, used and destroyed
// on the parser's thread.
class CXMLNamedAttributes : public Containers::CNamedAttributes
{
public:
    CXMLNamedAttributes() = default;

    // Adds the attribute or replaces its value (the last call for a name
    // wins). A null or empty name stores nothing; a null value is stored as a
    // missing value. The caller keeps both texts.
    virtual void SetXMLAttribute(const char16_t* name, const char16_t* value);
};

} // namespace Orvex::AppEngine
