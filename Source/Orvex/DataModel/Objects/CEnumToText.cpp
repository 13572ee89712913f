/*
 * Converts between numbers and a list of names kept in a shared text block. ValueToText turns a
 * value into an index into the list; TextToValue searches the list and falls back to parsing a
 * number. The setters build a new block and swap it in, so copies that share the old one keep
 * their texts.
 */
#include "Orvex/DataModel/Objects/CEnumToText.h"

#include "Orvex/CoreUtilities/ValueFormat.h"

#include <cmath>
#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{
constexpr char kDefaultOutOfBoundsText[] = "Out Of Bounds";

// ASCII only, so the process locale never changes a match.
char ToUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b)
    {
        if (ToUpper(*a) != ToUpper(*b))
            return false;
    }
    // Equal only if both texts ended together: "On" against "One" compares the terminator with 'e'
    // and fails.
    return *a == *b;
}
} // namespace

CEnumToText::CEnumToText(const char* names, std::int32_t firstValue)
    : m_firstValue(firstValue), m_caseSensitive(false)
{
    SetNames(names, firstValue);
}

void CEnumToText::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    // The later cast truncates toward zero, so 2.5 becomes 3.0 and then 3, 2.4 becomes 2.9 and
    // then 2, and -2.5 becomes -3. NaN stays NaN and fails the range test.
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    // NaN and values outside the 32-bit range cannot index the names.
    if (!(rounded > -2147483649.0 && rounded < 2147483648.0))
    {
        *out = m_texts->outOfBounds.Duplicate();
        return;
    }
    // Subtracted in 64 bits because the difference of two 32-bit values can overflow 32 bits. With
    // first value 5, a value of 6.6 rounds to 7 and gives index 2, the third name.
    const std::int64_t index =
        static_cast<std::int64_t>(static_cast<std::int32_t>(rounded)) - static_cast<std::int64_t>(m_firstValue);
    if (index < 0 || index >= m_texts->names.GetCount())
    {
        *out = m_texts->outOfBounds.Duplicate();
        return;
    }
    *out = m_texts->names.GetAt(static_cast<std::int32_t>(index)).Duplicate();
}

bool CEnumToText::TextToValue(const char* text, double* out) const
{
    if (text == nullptr || out == nullptr)
        return false;
    const NamesVector& names = m_texts->names;
    // The first match wins when names repeat or differ only in case while case is ignored.
    for (std::int32_t i = 0; i < names.GetCount(); ++i)
    {
        const char* const name = names.GetAt(i).GetString();
        const bool equal = m_caseSensitive ? std::strcmp(text, name) == 0 : EqualsIgnoringCase(text, name);
        if (equal)
        {
            *out = static_cast<double>(static_cast<std::int64_t>(m_firstValue) + i);
            return true;
        }
    }
    // A number read here is not checked against the range of the names.
    return CoreUtilities::ParseValue(text, out, 1);
}

IParamValueToText* CEnumToText::Clone() const
{
    return new CEnumToText(*this);
}

void CEnumToText::SetNames(const char* names, std::int32_t firstValue)
{
    m_firstValue = firstValue;
    // The constructor arrives here with m_texts still null and gets the default text; later calls
    // carry over the current out-of-bounds text.
    auto texts = std::make_shared<STexts>(
        STexts{NamesVector(), m_texts != nullptr ? m_texts->outOfBounds : Core::CCharString(kDefaultOutOfBoundsText)});
    if (names != nullptr && *names != '\0')
    {
        const char* start = names;
        while (true)
        {
            const char* const separator = std::strchr(start, ';');
            // "A;;B" gives "A", "" and "B"; a trailing ";" adds one empty name at the end.
            const std::size_t length =
                separator != nullptr ? static_cast<std::size_t>(separator - start) : std::strlen(start);
            Core::CCharString name;
            name.Append(start, static_cast<std::int32_t>(length));
            texts->names.Add(name);
            if (separator == nullptr)
                break;
            start = separator + 1;
        }
    }
    m_texts = std::move(texts);
}

void CEnumToText::SetOutOfBoundsText(const char* text)
{
    // Copies the names as well, since the current block may be shared with other converters.
    auto texts = std::make_shared<STexts>(*m_texts);
    texts->outOfBounds = text != nullptr ? text : "";
    m_texts = std::move(texts);
}

} // namespace Orvex::DataModel::Objects
