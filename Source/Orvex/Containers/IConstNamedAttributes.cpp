/*
 * Builds typed readings of text attributes on top of the virtual GetAttribute and the two
 * iterators, so a table only has to supply those. The readers look the text up, convert it and
 * fall back to the caller's default when it is missing or does not fit. The lenient number readers
 * accept a leading number or a boolean word, while the strict one wants the whole text to be a
 * number.
 */
#include "Orvex/Containers/IConstNamedAttributes.h"

#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/ClassicLocale.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <cstring>
#include <memory>

namespace Orvex::Containers
{

namespace
{

// The words that stand for 1 and 0 where a number is expected; -1 otherwise.
int BooleanWord(const char* value)
{
    // The match is exact and case-sensitive, so "True" gives -1. Callers test for >= 0 because 0
    // is a real answer.
    if (std::strcmp(value, "true") == 0)
        return 1;
    if (std::strcmp(value, "false") == 0)
        return 0;
    return -1;
}

} // namespace

// With the base "/a/b", the value "../x" is joined and then reduced to "/a/x". Detach gives the
// text up to the caller, so it outlives the local string.
char* IConstNamedAttributes::GetPathValue(const char* name, const char* baseFolder) const
{
    const char* value = GetAttribute(name);
    if (value == nullptr)
        return nullptr;
    Core::CCharString path(value);
    // Joining only puts the base in front: a relative "../x" must still cancel
    // the base's last folder, or one file gets two names.
    if (CoreUtilities::MakeAbsolutePath(path, baseFolder != nullptr ? baseFolder : ""))
        CoreUtilities::NormalizePath(path);
    return path.Detach();
}

void IConstNamedAttributes::CopyValuesWithPrefix(INamedAttributes& out, const char* prefix) const
{
    const std::size_t prefixLength = prefix != nullptr ? std::strlen(prefix) : 0;
    const std::unique_ptr<IConstValueIterator<const char*>> names(GetNamesIterator());
    const std::unique_ptr<IConstValueIterator<const char*>> values(GetValuesIterator());
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
    {
        const char* attributeName = names->GetValue();
        // With the prefix "x:", the name "x:size" is set as "size", and a name equal to the prefix
        // is set under the empty name. The target must not be this table, which may not change
        // during the walk.
        if (prefixLength == 0 || std::strncmp(attributeName, prefix, prefixLength) == 0)
            out.SetAttribute(attributeName + prefixLength, values->GetValue());
    }
}

bool IConstNamedAttributes::IsValueEqual(const char* name, const char* text) const
{
    const char* value = GetAttribute(name);
    // With a null on either side the pointers are equal only if both are null; strcmp must not see
    // a null.
    if (value == nullptr || text == nullptr)
        return value == text;
    return std::strcmp(value, text) == 0;
}

Core::CRGBColor IConstNamedAttributes::GetColorValue(const char* name, Core::CRGBColor defaultValue) const
{
    const char* value = GetAttribute(name);
    if (value == nullptr || std::strchr(value, '#') == nullptr)
        return defaultValue;
    // The first character is skipped and the rest read as hexadecimal: "#FF8000" gives red 255,
    // green 128, blue 0. Short forms are not widened: "#FFF" is 0x000FFF, so red 0, green 15, blue
    // 255.
    const unsigned long rgb = static_cast<unsigned long>(Core::ClassicLocale::StringToLong(value + 1, nullptr, 16));
    Core::CRGBColor color;
    color.red = static_cast<std::uint8_t>((rgb >> 16) & 0xFF);
    color.green = static_cast<std::uint8_t>((rgb >> 8) & 0xFF);
    color.blue = static_cast<std::uint8_t>(rgb & 0xFF);
    return color;
}

int IConstNamedAttributes::GetIntValue(const char* name, int defaultValue) const
{
    const char* value = GetAttribute(name);
    if (value == nullptr)
        return defaultValue;
    int number = 0;
    // ParseInt answers how many characters it used, so "12px" gives 12. "true" uses none and falls
    // through to the word test, and "yes" ends at the default.
    if (CoreUtilities::ParseInt(value, &number, 10) > 0)
        return number;
    const int word = BooleanWord(value);
    return word >= 0 ? word : defaultValue;
}

double IConstNamedAttributes::GetDoubleValue(const char* name, double defaultValue) const
{
    const char* value = GetAttribute(name);
    if (value == nullptr)
        return defaultValue;
    double number = 0.0;
    if (CoreUtilities::ParseDouble(value, &number) > 0)
        return number;
    const int word = BooleanWord(value);
    return word >= 0 ? static_cast<double>(word) : defaultValue;
}

float IConstNamedAttributes::GetFloatValue(const char* name, float defaultValue) const
{
    // Widening a float to double is exact, so the default comes back unchanged.
    return static_cast<float>(GetDoubleValue(name, static_cast<double>(defaultValue)));
}

int IConstNamedAttributes::GetStrictIntValue(const char* name, int defaultValue) const
{
    const char* value = GetAttribute(name);
    // The empty text needs its own test: zero characters used would equal its length of zero and
    // pass as the number 0. "12px" uses 2 of 4 characters and gives the default, as does "true".
    if (value == nullptr || value[0] == '\0')
        return defaultValue;
    int number = 0;
    if (CoreUtilities::ParseInt(value, &number, 10) != static_cast<std::int32_t>(std::strlen(value)))
        return defaultValue;
    return number;
}

// One lookup for both words: readers ask this of most attributes they know.
bool IConstNamedAttributes::IsTrue(const char* name) const
{
    const char* value = GetAttribute(name);
    return value != nullptr && (std::strcmp(value, "true") == 0 || std::strcmp(value, "1") == 0);
}

// Not the opposite of IsTrue: for "yes" or a missing attribute both answer false, so a caller can
// tell an explicit "false" from no clear answer.
bool IConstNamedAttributes::IsFalse(const char* name) const
{
    const char* value = GetAttribute(name);
    return value != nullptr && (std::strcmp(value, "false") == 0 || std::strcmp(value, "0") == 0);
}

} // namespace Orvex::Containers
