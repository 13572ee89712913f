#pragma once

#include "Orvex/Containers/IConstNamedAttributes.h"

namespace Orvex::Containers
{

// Write side of a table of named text attributes. Names are case-sensitive;
// the table keeps its own copies of names and values.
class INamedAttributes : public IConstNamedAttributes
{
public:
    // A null name does nothing. An existing name gets a copy of the new value;
    // a null value is stored as null.
    virtual void SetAttribute(const char* name, const char* value) = 0;
    // A null or absent name does nothing.
    virtual void RemoveAttribute(const char* name) = 0;
    virtual void Clear() = 0;
};

} // namespace Orvex::Containers
