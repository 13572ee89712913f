/*
 * Looks an attribute's text up in a fixed word table and returns the code beside it. Both parsers
 * share one linear search and differ in their table and in the code given when no word matches.
 */
#include "Orvex/DataModel/Objects/AttributeValueParsers.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <cstddef>
#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{

struct CWordCode
{
    const char* word;
    int code;
};

template <std::size_t N>
int CodeOfWord(const char* text, const CWordCode (&table)[N], int otherwise)
{
    // An absent attribute arrives as null, which strcmp must not be given.
    if (text == nullptr)
        return otherwise;
    for (const CWordCode& entry : table)
    {
        if (std::strcmp(text, entry.word) == 0)
            return entry.code;
    }
    return otherwise;
}

const CWordCode kValueTypes[] = {
    {"boolean", kParamBoolean},
    {"integer", kParamInteger},
    {"enumeration", kParamInteger},
};

// The codes of opposite words add up to 12, for example "exp2" 11 and "log2" 1, or "square" 8 and
// "square_root" 4; a new pair must keep this.
const CWordCode kResponseCurves[] = {
    {"exp", 7},  {"log", 5},   {"exp1", 10}, {"log1", 2},   {"exp2", 11},
    {"log2", 1}, {"exp3", 12}, {"log3", 0},  {"square", 8}, {"square_root", 4},
};

} // namespace

int ParseValueType(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultType)
{
    return CodeOfWord(attributes.GetAttribute(name), kValueTypes, defaultType);
}

int ParseResponseCurve(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return CodeOfWord(attributes.GetAttribute(name), kResponseCurves, kLinearResponseCurve);
}

} // namespace Orvex::DataModel::Objects
