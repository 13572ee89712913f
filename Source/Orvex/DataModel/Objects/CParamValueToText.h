#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cstdint>
#include <memory>

namespace Orvex::DataModel::Objects
{

// True when the text is null, empty or made only of ".#+- 0123456789": the
// check a markup loader applies to `value_format` before SetPrecision.
bool IsValidPrecision(const char* text);

// True when the printf format is safe to hand to the C library for one
// double: exactly one conversion "%[flags][width][.precision]" of f, e or g
// (flags from "-+ #0", width and precision at most 64), literal text around it
// and "%%" allowed. Formats come from markup and scripts, so anything else is
// refused and the converter uses "%.2f" instead.
bool IsSafeValueFormat(const char* format);

// The number-to-text converter of a parameter: a template whose "{value}"
// token is replaced by the number, formatted with a printf format, optional
// engineering prefixes (k, M, G, T, m, u, n), significant digits, trailing-zero
// removal and a space before the prefix. Numbers are written and read in the
// classic "C" locale. Single-threaded; the option setters fire the change
// event so that texts built from this converter can be rebuilt. Copies share
// their options until one of them changes an option: every parameter
// description copy clones its converter, hundreds per plug-in instance.
class CParamValueToText : public IParamValueToText
{
public:
    // A null format or template gives the default ("%.2f", "{value}"); an
    // unsafe format (see IsSafeValueFormat) is replaced by "%.2f".
    explicit CParamValueToText(const char* format = "%.2f", bool engineeringPrefixes = false,
                               const char* templateText = "{value}");
    // Copies the options; the copy has its own change event, unconnected.
    CParamValueToText(const CParamValueToText& other);
    CParamValueToText& operator=(const CParamValueToText& other) = delete;
    ~CParamValueToText() override;

    void ValueToText(double value, char** out) const override;
    // A leading number (rest ignored); with engineering prefixes the first
    // character after the number's characters ("0123456789.,+- ") scales it.
    bool TextToValue(const char* text, double* out) const override;
    IParamValueToText* Clone() const override;

    // The number alone (no template), as placed into "{value}".
    Core::CCharString FormatNumber(double value) const;

    // Markup `value_format`: a text outside IsValidPrecision counts as empty;
    // the format becomes "%" + text + "f", or "%.1f" for an empty text.
    void SetPrecision(const char* text);
    // Stores the format (a null or unsafe one as "%.2f") and derives the
    // precision text from it: the format without its first and last character,
    // empty when shorter than 3 characters or not a valid precision.
    void SetFormat(const char* format);
    void SetSignificantDigits(std::int32_t digits);
    void SetValueSuffix(bool engineeringPrefixes);
    void SetDropTrailingZeros(bool drop);
    void SetAddSpaceAfterValue(bool addSpace);
    // Not an option of the markup: no change event.
    void SetTemplate(const char* templateText);

    const char* GetTemplate() const { return m_options->templateText.Get(); }
    const char* GetFormat() const { return m_options->format.Get(); }
    const char* GetPrecision() const { return m_options->precision.GetString(); }
    bool GetValueSuffix() const { return m_options->engineeringPrefixes; }
    std::int32_t GetSignificantDigits() const { return m_options->significantDigits; }
    bool GetDropTrailingZeros() const { return m_options->dropTrailingZeros; }
    bool GetAddSpaceAfterValue() const { return m_options->addSpaceAfterValue; }

    // Fired once by each option setter that changes a stored value. Made
    // when first asked for (allocates).
    Core::IEventProvider& GetEventProvider();

private:
    // A text that is one of the few most converters use (kept as the
    // literal, so that making a converter copies none) or a copy of its own.
    class CText
    {
    public:
        explicit CText(const char* text) { Assign(text); }
        CText(const CText& other) { Assign(other.Get()); }
        CText& operator=(const CText&) = delete;
        void Assign(const char* text);
        const char* Get() const { return m_text; }

    private:
        Core::CCharString m_own;
        const char* m_text = "";
    };

    struct SOptions
    {
        SOptions(const char* format, bool engineeringPrefixes, const char* templateText);

        CText templateText;
        CText format;
        Core::CCharString precision;
        bool engineeringPrefixes;
        std::int32_t significantDigits = -1;
        bool dropTrailingZeros = false;
        bool addSpaceAfterValue = false;
    };

    // The options of this converter alone, copied first while shared.
    SOptions& EditOptions();
    void StoreFormat(const char* format);
    void NotifyChanged();

    // Never changed while shared.
    std::shared_ptr<SOptions> m_options;
    std::unique_ptr<Core::CEventProvider> m_changeEvent;
};

} // namespace Orvex::DataModel::Objects
