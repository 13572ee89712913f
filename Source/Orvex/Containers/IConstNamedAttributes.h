#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

namespace Orvex::Containers
{

// Read side of a table of named text attributes (markup attributes, object
// metadata, the context attributes of a data stream).
class IConstNamedAttributes
{
public:
    // The stored value text, or null when the name is null or absent; an
    // attribute stored with a null value reads as null too. The pointer lives
    // until the attribute is set again, removed or the table is destroyed.
    virtual const char* GetAttribute(const char* name) const = 0;
    // New iterators (the caller deletes them) over the names and over the
    // values. Both walk the table in the same order: the n-th name belongs to
    // the n-th value.
    virtual IConstValueIterator<const char*>* GetNamesIterator() const = 0;
    virtual IConstValueIterator<const char*>* GetValuesIterator() const = 0;
    virtual ~IConstNamedAttributes() = default;
};

} // namespace Orvex::Containers
