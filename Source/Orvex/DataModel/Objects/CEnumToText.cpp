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
    return *a == *b;
}
} // namespace

CEnumToText::CEnumToText(const char* names, std::int32_t firstValue)
    : m_firstValue(firstValue), m_caseSensitive(false), m_outOfBoundsText(kDefaultOutOfBoundsText)
{
    SetNames(names, firstValue);
}

void CEnumToText::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    // NaN and values outside the 32-bit range cannot index the names.
    if (!(rounded > -2147483649.0 && rounded < 2147483648.0))
    {
        *out = m_outOfBoundsText.Duplicate();
        return;
    }
    const std::int64_t index =
        static_cast<std::int64_t>(static_cast<std::int32_t>(rounded)) - static_cast<std::int64_t>(m_firstValue);
    if (index < 0 || index >= m_names.GetCount())
    {
        *out = m_outOfBoundsText.Duplicate();
        return;
    }
    *out = m_names.GetAt(static_cast<std::int32_t>(index)).Duplicate();
}

bool CEnumToText::TextToValue(const char* text, double* out) const
{
    if (text == nullptr || out == nullptr)
        return false;
    for (std::int32_t i = 0; i < m_names.GetCount(); ++i)
    {
        const char* const name = m_names.GetAt(i).GetString();
        const bool equal = m_caseSensitive ? std::strcmp(text, name) == 0 : EqualsIgnoringCase(text, name);
        if (equal)
        {
            *out = static_cast<double>(static_cast<std::int64_t>(m_firstValue) + i);
            return true;
        }
    }
    return CoreUtilities::ParseValue(text, out, 1);
}

IParamValueToText* CEnumToText::Clone() const
{
    return new CEnumToText(*this);
}

void CEnumToText::SetNames(const char* names, std::int32_t firstValue)
{
    m_firstValue = firstValue;
    m_names.SetSize(0, true);
    if (names == nullptr || *names == '\0')
        return;
    const char* start = names;
    while (true)
    {
        const char* const separator = std::strchr(start, ';');
        const std::size_t length =
            separator != nullptr ? static_cast<std::size_t>(separator - start) : std::strlen(start);
        Core::CCharString name;
        name.Append(start, static_cast<std::int32_t>(length));
        m_names.Add(name);
        if (separator == nullptr)
            break;
        start = separator + 1;
    }
}

void CEnumToText::SetOutOfBoundsText(const char* text)
{
    m_outOfBoundsText = text != nullptr ? text : "";
}

} // namespace Orvex::DataModel::Objects
