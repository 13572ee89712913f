/*
 * Converts parameter values to display text and back, under options that copies of a converter
 * share until one is edited. ValueToText expands the template and has FormatNumber fill in the
 * number; TextToValue parses a number and applies a prefix letter. Setters go through EditOptions,
 * which separates this converter's options from the shared ones before a write. A format reaches
 * the options through IsSafeValueFormat, in the SOptions constructor or in StoreFormat, and
 * FormatNumber relies on that when it passes the format to a printf-style call.
 */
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
        // Tested after each digit, so value is at most 64 before the next one and cannot pass 649.
        // 64 is accepted, 65 is not; no digits at all count as 0 and succeed.
        if (value > kMaxWidthOrPrecision)
            return false;
        ++p;
    }
    return true;
}

// Null for group 0 and for groups outside the table, which leaves the number unscaled: 1e15 is
// group 5 and is written out in full.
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

// The inverse of EngineeringPrefix. Case matters, "M" being 1e6 and "m" 1e-3; other characters,
// the terminator included, scale by 1.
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
    // A whole number has no separator, so the zeros of "100" stay.
    if (separator < 0)
        return;
    std::int32_t end = length;
    // With keepUpTo 0, "1.500" becomes "1.5". With keepUpTo 3, "2.000" stops at index 3 and
    // becomes "2.00": the separator takes up one index, so three digits remain.
    while (end - 1 > separator && end - 1 > keepUpTo && s[end - 1] == '0')
        --end;
    // "2.00" has lost both zeros by now and ends in its separator, which goes too, leaving "2".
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

// Checks the characters, not their order: "1.2.3" passes here, and the "%1.2.3f" built from it is
// refused later by IsSafeValueFormat.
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
        // The terminator needs its own test because strchr also finds the '\0' that ends its
        // search string.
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
        // Refuses a "%" at the end of the text, a "*" and length modifiers as well. Types such as
        // "%d" or "%s" would read the double argument as something else, which is undefined.
        if (*p != 'f' && *p != 'e' && *p != 'g')
            return false;
        ++p;
        ++conversions;
    }
    // "%5.2f%%" has one conversion and passes. Plain text has none and would hide the value; a
    // second conversion would read an argument that is not passed.
    return conversions == 1;
}

// Compares contents, and for a match keeps the pointer to the literal, which lives as long as the
// program. Otherwise m_text points into this object's own m_own, which is why the copy constructor
// goes through Assign: a copied pointer would dangle once the source is gone.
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

CParamValueToText::SOptions::SOptions(const char* formatText, bool prefixes, const char* templateText)
    : templateText(templateText != nullptr ? templateText : kDefaultTemplate),
      format(IsSafeValueFormat(formatText) ? formatText : kDefaultFormat), engineeringPrefixes(prefixes)
{
}

CParamValueToText::CParamValueToText(const char* format, bool engineeringPrefixes, const char* templateText)
    : m_options(std::make_shared<SOptions>(format, engineeringPrefixes, templateText))
{
}

CParamValueToText::CParamValueToText(const CParamValueToText& other) : IParamValueToText(), m_options(other.m_options)
{
}

CParamValueToText::~CParamValueToText() = default;

// Call this before each write. A reference to the options taken earlier may belong to the set
// still shared with other converters.
CParamValueToText::SOptions& CParamValueToText::EditOptions()
{
    // Shared options are only read, by any owner's thread: a change copies.
    if (m_options.use_count() > 1)
        m_options = std::make_shared<SOptions>(*m_options);
    return *m_options;
}

void CParamValueToText::StoreFormat(const char* format)
{
    EditOptions().format.Assign(IsSafeValueFormat(format) ? format : kDefaultFormat);
}

Core::IEventProvider& CParamValueToText::GetEventProvider()
{
    if (!m_changeEvent)
        m_changeEvent = std::make_unique<Core::CEventProvider>();
    return *m_changeEvent;
}

void CParamValueToText::NotifyChanged()
{
    // Nobody asked for the event: nobody listens.
    if (m_changeEvent)
        m_changeEvent->Notify();
}

// The steps run in a fixed order: round, choose the prefix and scale, print, trim zeros, add the
// space, add the prefix. With prefixes on and "%.2f", 1500 has exponent 3 and group 1, is scaled
// to 1.5 and gives "1.50k".
Core::CCharString CParamValueToText::FormatNumber(double value) const
{
    const SOptions& options = *m_options;
    double x = value;
    // Done before the prefix is chosen, so that the exponent is the one of the rounded number.
    if (options.significantDigits > 0)
        x = RoundToSignificantDigits(x, options.significantDigits);

    const char* prefix = nullptr;
    // Zero, negative and non-finite values have no usable logarithm and are printed without a
    // prefix.
    if (options.engineeringPrefixes && x > 0.0 && std::isfinite(x))
    {
        const int exponent = static_cast<int>(std::trunc(std::log10(x)));
        // Both truncations go towards zero: 0.0005 has exponent -3 and group -1, shown in "m",
        // while 0.05 has exponent -1 and group 0, so no prefix.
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
    if (!text.Format(options.format.Get(), x))
        text = "";

    // Must precede the appends below: with a space or prefix at the end, the text would no longer
    // end in digits and nothing would be trimmed.
    if (options.dropTrailingZeros)
        DropTrailingZeros(text, options.significantDigits > 0 ? options.significantDigits : 0);
    // Does not depend on a prefix: without one, the text ends in the space.
    if (options.addSpaceAfterValue)
        text.Append(" ");
    if (prefix != nullptr)
        text.Append(prefix);
    return text;
}

// The text in *out is a new char array that belongs to the caller. Template tokens other than
// "{value}" make the callback return false.
void CParamValueToText::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    const Core::CCharString result = ExpandBraceTemplate(
        m_options->templateText.Get(), [this, value](const char* token, std::int32_t tokenLength, Core::CCharString& text) {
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
    // Parsed into a local, so *out keeps its old content when parsing fails.
    double value = 0.0;
    if (!CoreUtilities::ParseValue(text, &value, 2))
        return false;
    if (m_options->engineeringPrefixes && *text != '\0')
    {
        const char* p = text;
        // Stops at the first character that cannot belong to the number: "1.5 kHz" stops at "k"
        // and gives 1500.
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
    if (m_options->precision == precision)
        return;
    // The reference stays valid through StoreFormat: the options are no longer shared here, so its
    // own EditOptions call makes no second copy.
    Core::CCharString& stored = EditOptions().precision;
    stored = precision;
    Core::CCharString format;
    if (stored.IsEmpty())
        format = "%.1f";
    else
    {
        format = "%";
        format.Append(stored);
        format.Append("f");
    }
    StoreFormat(format.GetString());
    NotifyChanged();
}

void CParamValueToText::SetFormat(const char* format)
{
    const Core::CCharString stored(IsSafeValueFormat(format) ? format : kDefaultFormat);
    if (stored == m_options->format.Get())
        return;
    StoreFormat(stored.GetString());
    Core::CCharString& precision = EditOptions().precision;
    if (stored.GetLength() < 3)
        precision = "";
    else
    {
        // "%.3f" gives ".3". "%.1f dB" gives ".1f d", whose letters make it invalid, so the
        // precision is emptied.
        precision.AssignSubString(stored, 1, stored.GetLength() - 2);
        if (!IsValidPrecision(precision.GetString()))
            precision = "";
    }
    // Fired after both texts are stored, so listeners see a format and a precision that belong
    // together.
    NotifyChanged();
}

// Zero or a negative count, such as the initial -1, switches the rounding off.
void CParamValueToText::SetSignificantDigits(std::int32_t digits)
{
    if (m_options->significantDigits == digits)
        return;
    EditOptions().significantDigits = digits;
    NotifyChanged();
}

void CParamValueToText::SetValueSuffix(bool engineeringPrefixes)
{
    if (m_options->engineeringPrefixes == engineeringPrefixes)
        return;
    EditOptions().engineeringPrefixes = engineeringPrefixes;
    NotifyChanged();
}

void CParamValueToText::SetDropTrailingZeros(bool drop)
{
    if (m_options->dropTrailingZeros == drop)
        return;
    EditOptions().dropTrailingZeros = drop;
    NotifyChanged();
}

void CParamValueToText::SetAddSpaceAfterValue(bool addSpace)
{
    if (m_options->addSpaceAfterValue == addSpace)
        return;
    EditOptions().addSpaceAfterValue = addSpace;
    NotifyChanged();
}

// Has no test for an equal value, so even setting the same template ends the sharing of options.
void CParamValueToText::SetTemplate(const char* templateText)
{
    EditOptions().templateText.Assign(templateText != nullptr ? templateText : kDefaultTemplate);
}

} // namespace Orvex::DataModel::Objects
