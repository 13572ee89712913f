#include "Orvex/DataModel/Objects/CParamValueToText.h"

#include "Orvex/CoreUtilities/ValueFormat.h"
#include "Orvex/DataModel/Objects/BraceTemplate.h"
#include "Orvex/DataModel/Objects/ValueQuantization.h"

#include <cmath>
#include <cstring>

namespace Orvex::DataModel::Objects
{

namespace
{
constexpr char kDefaultFormat[] = "%.2f";
constexpr char kDefaultTemplate[] = "{value}";
constexpr char kValueToken[] = "{value}";
constexpr char kPrecisionCharacters[] = ".#+- 0123456789";
constexpr int kMaxWidthOrPrecision = 64;

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads at most a few digits so that a long run cannot overflow; false when
// the number exceeds the limit.
bool ReadBoundedNumber(const char*& p)
{
    int value = 0;
    while (IsDigit(*p))
    {
        value = value * 10 + (*p - '0');
        if (value > kMaxWidthOrPrecision)
            return false;
        ++p;
    }
    return true;
}

const char* EngineeringPrefix(int group)
{
    switch (group)
    {
    case 1: return "k";
    case 2: return "M";
    case 3: return "G";
    case 4: return "T";
    case -1: return "m";
    case -2: return "u";
    case -3: return "n";
    default: return nullptr;
    }
}

double PrefixMultiplier(char c)
{
    switch (c)
    {
    case 'T': return 1e12;
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    default: return 1.0;
    }
}

// Removes zeros after the decimal separator, never at index keepUpTo or
// below, then a separator left at the end. Only a fraction that runs to the
// end of the text is touched, so exponents ("1.0e+10") and literal text
// after the number are never cut.
void DropTrailingZeros(Core::CCharString& text, std::int32_t keepUpTo)
{
    const char* s = text.GetString();
    const std::int32_t length = text.GetLength();
    std::int32_t separator = -1;
    for (std::int32_t i = length - 1; i >= 0; --i)
    {
        if (s[i] == '.' || s[i] == ',')
        {
            separator = i;
            break;
        }
        if (!IsDigit(s[i]))
            return;
    }
    if (separator < 0)
        return;
    std::int32_t end = length;
    while (end - 1 > separator && end - 1 > keepUpTo && s[end - 1] == '0')
        --end;
    if (end - 1 == separator)
        --end;
    text.Truncate(end);
}

char* NewCopy(const char* text)
{
    const std::size_t length = std::strlen(text);
    char* const copy = new char[length + 1];
    std::memcpy(copy, text, length + 1);
    return copy;
}
} // namespace

bool IsValidPrecision(const char* text)
{
    if (text == nullptr)
        return true;
    for (const char* p = text; *p != '\0'; ++p)
    {
        if (std::strchr(kPrecisionCharacters, *p) == nullptr)
            return false;
    }
    return true;
}

bool IsSafeValueFormat(const char* format)
{
    if (format == nullptr)
        return false;
    int conversions = 0;
    const char* p = format;
    while (*p != '\0')
    {
        if (*p != '%')
        {
            ++p;
            continue;
        }
        ++p;
        if (*p == '%')
        {
            ++p;
            continue;
        }
        while (*p != '\0' && std::strchr("-+ #0", *p) != nullptr)
            ++p;
        if (!ReadBoundedNumber(p))
            return false;
        if (*p == '.')
        {
            ++p;
            if (!ReadBoundedNumber(p))
                return false;
        }
        if (*p != 'f' && *p != 'e' && *p != 'g')
            return false;
        ++p;
        ++conversions;
    }
    return conversions == 1;
}

void CParamValueToText::CText::Assign(const char* text)
{
    static constexpr const char* kKnown[] = {kDefaultFormat, "%.0f", "%.1f", kDefaultTemplate};
    for (const char* known : kKnown)
    {
        if (std::strcmp(text, known) == 0)
        {
            m_text = known;
            return;
        }
    }
    m_own = text;
    m_text = m_own.GetString();
}

CParamValueToText::CParamValueToText(const char* format, bool engineeringPrefixes, const char* templateText)
    : m_template(templateText != nullptr ? templateText : kDefaultTemplate), m_format(kDefaultFormat),
      m_engineeringPrefixes(engineeringPrefixes),
      m_significantDigits(-1), m_dropTrailingZeros(false), m_addSpaceAfterValue(false)
{
    StoreFormat(format);
}

CParamValueToText::CParamValueToText(const CParamValueToText& other)
    : IParamValueToText(), m_template(other.m_template), m_format(other.m_format), m_precision(other.m_precision),
      m_engineeringPrefixes(other.m_engineeringPrefixes), m_significantDigits(other.m_significantDigits),
      m_dropTrailingZeros(other.m_dropTrailingZeros), m_addSpaceAfterValue(other.m_addSpaceAfterValue)
{
}

CParamValueToText::~CParamValueToText() = default;

void CParamValueToText::StoreFormat(const char* format)
{
    m_format.Assign(IsSafeValueFormat(format) ? format : kDefaultFormat);
}

Core::CCharString CParamValueToText::FormatNumber(double value) const
{
    double x = value;
    if (m_significantDigits > 0)
        x = RoundToSignificantDigits(x, m_significantDigits);

    const char* prefix = nullptr;
    if (m_engineeringPrefixes && x > 0.0 && std::isfinite(x))
    {
        const int exponent = static_cast<int>(std::trunc(std::log10(x)));
        const int group = exponent / 3;
        prefix = EngineeringPrefix(group);
        if (prefix != nullptr)
        {
            const float scale = std::pow(10.0f, static_cast<float>(-3 * group));
            x *= static_cast<double>(scale);
        }
    }

    Core::CCharString text;
    // The format was checked when stored: one double conversion, bounded.
    if (!text.Format(m_format.Get(), x))
        text = "";

    if (m_dropTrailingZeros)
        DropTrailingZeros(text, m_significantDigits > 0 ? m_significantDigits : 0);
    if (m_addSpaceAfterValue)
        text.Append(" ");
    if (prefix != nullptr)
        text.Append(prefix);
    return text;
}

void CParamValueToText::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    const Core::CCharString result = ExpandBraceTemplate(
        m_template.Get(), [this, value](const char* token, std::int32_t tokenLength, Core::CCharString& text) {
            if (tokenLength != static_cast<std::int32_t>(sizeof(kValueToken) - 1) ||
                std::strncmp(token, kValueToken, sizeof(kValueToken) - 1) != 0)
                return false;
            text.Append(FormatNumber(value));
            return true;
        });
    *out = NewCopy(result.GetString());
}

bool CParamValueToText::TextToValue(const char* text, double* out) const
{
    if (text == nullptr || out == nullptr)
        return false;
    double value = 0.0;
    if (!CoreUtilities::ParseValue(text, &value, 2))
        return false;
    if (m_engineeringPrefixes && *text != '\0')
    {
        const char* p = text;
        while (*p != '\0' && std::strchr("0123456789.,+- ", *p) != nullptr)
            ++p;
        value *= PrefixMultiplier(*p);
    }
    *out = value;
    return true;
}

IParamValueToText* CParamValueToText::Clone() const
{
    return new CParamValueToText(*this);
}

void CParamValueToText::SetPrecision(const char* text)
{
    const char* const precision = (text != nullptr && IsValidPrecision(text)) ? text : "";
    if (m_precision == precision)
        return;
    m_precision = precision;
    Core::CCharString format;
    if (m_precision.IsEmpty())
        format = "%.1f";
    else
    {
        format = "%";
        format.Append(m_precision);
        format.Append("f");
    }
    StoreFormat(format.GetString());
    m_changeEvent.Notify();
}

void CParamValueToText::SetFormat(const char* format)
{
    const Core::CCharString previousFormat(m_format.Get());
    StoreFormat(format);
    const Core::CCharString stored(m_format.Get());
    if (stored == previousFormat)
        return;
    if (stored.GetLength() < 3)
        m_precision = "";
    else
    {
        m_precision.AssignSubString(stored, 1, stored.GetLength() - 2);
        if (!IsValidPrecision(m_precision.GetString()))
            m_precision = "";
    }
    m_changeEvent.Notify();
}

void CParamValueToText::SetSignificantDigits(std::int32_t digits)
{
    if (m_significantDigits == digits)
        return;
    m_significantDigits = digits;
    m_changeEvent.Notify();
}

void CParamValueToText::SetValueSuffix(bool engineeringPrefixes)
{
    if (m_engineeringPrefixes == engineeringPrefixes)
        return;
    m_engineeringPrefixes = engineeringPrefixes;
    m_changeEvent.Notify();
}

void CParamValueToText::SetDropTrailingZeros(bool drop)
{
    if (m_dropTrailingZeros == drop)
        return;
    m_dropTrailingZeros = drop;
    m_changeEvent.Notify();
}

void CParamValueToText::SetAddSpaceAfterValue(bool addSpace)
{
    if (m_addSpaceAfterValue == addSpace)
        return;
    m_addSpaceAfterValue = addSpace;
    m_changeEvent.Notify();
}

void CParamValueToText::SetTemplate(const char* templateText)
{
    m_template.Assign(templateText != nullptr ? templateText : kDefaultTemplate);
}

} // namespace Orvex::DataModel::Objects
