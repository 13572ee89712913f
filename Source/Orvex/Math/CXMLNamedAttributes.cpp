/*
 * Turns a UTF-16 name and value into temporary UTF-8 buffers and passes them to the inherited
 * SetAttribute.
 */
#include "Orvex/Math/CXMLNamedAttributes.h"

#include "Orvex/System/CWideStringConverter.h"

#include <memory>

namespace Orvex::AppEngine
{

void CXMLNamedAttributes::SetXMLAttribute(const char16_t* name, const char16_t* value)
{
    System::CWideStringConverter converter;
    const std::unique_ptr<char[]> utf8Name(converter.DetachUTF8(name));
    const std::unique_ptr<char[]> utf8Value(converter.DetachUTF8(value));
    // The null test comes first because the second test reads the buffer.
    if (utf8Name == nullptr || utf8Name[0] == '\0')
        return;
    SetAttribute(utf8Name.get(), utf8Value.get());
}

} // namespace Orvex::AppEngine
