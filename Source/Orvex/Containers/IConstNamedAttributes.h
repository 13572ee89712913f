#pragma once

#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Core/CRGBColor.h"

namespace Orvex::Containers
{

class INamedAttributes;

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

    // Typed readers of markup attributes. "Missing" means the attribute is
    // absent (or null); numbers are read in the classic "C" locale.

    // Null when missing; else the value as a path: an absolute one normalised,
    // a relative one joined to baseFolder and normalised. A new array (free
    // with delete[]).
    char* GetPathValue(const char* name, const char* baseFolder) const;
    // Sets in `out` every attribute whose name begins with prefix, under the
    // name without it; an empty or null prefix copies every attribute.
    void CopyValuesWithPrefix(INamedAttributes& out, const char* prefix) const;
    // The value equals text; a missing attribute equals only a null text.
    bool IsValueEqual(const char* name, const char* text) const;
    // With a '#' in the value: the hexadecimal number after the value's first
    // character, as 0xRRGGBB; else the default.
    Core::CRGBColor GetColorValue(const char* name, Core::CRGBColor defaultValue) const;
    // The value's leading signed decimal integer, saturated to the int range;
    // else 1 for "true", 0 for "false", else the default.
    int GetIntValue(const char* name, int defaultValue) const;
    // The value's leading number; else 1 for "true", 0 for "false", else the
    // default.
    double GetDoubleValue(const char* name, double defaultValue) const;
    float GetFloatValue(const char* name, float defaultValue) const;
    // The decimal integer (saturated to the int range) when it takes the
    // whole, non-empty value; else the default.
    int GetStrictIntValue(const char* name, int defaultValue) const;
    // "true" or "1".
    bool IsTrue(const char* name) const;
    // "false" or "0"; a missing attribute is neither true nor false.
    bool IsFalse(const char* name) const;
};

} // namespace Orvex::Containers
