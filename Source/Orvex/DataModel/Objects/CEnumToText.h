#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TDynamicVector.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cstdint>
#include <memory>

namespace Orvex::DataModel::Objects
{

// Maps integer values to a list of names: first value -> first name, and so
// on. Values outside the list show the out-of-bounds text ("Out Of Bounds" by
// default). Texts are matched against the names (upper-cased unless case
// sensitive), else read as an integer. Copies share the names and the
// out-of-bounds text until one of them sets its own: every description copy
// clones its converter. Copies may be made on several threads at once.
class CEnumToText : public IParamValueToText
{
public:
    using NamesVector = Core::TDynamicVector<Core::CCharString>;

    // `names` is one text split at every ";" (an empty piece between two
    // separators is an empty name); a null or empty text gives no names.
    explicit CEnumToText(const char* names = nullptr, std::int32_t firstValue = 0);
    CEnumToText(const CEnumToText& other) = default;
    CEnumToText& operator=(const CEnumToText& other) = default;

    // The value rounded half away from zero, minus the first value, indexes
    // the names; NaN and values beyond the 32-bit range are out of bounds.
    void ValueToText(double value, char** out) const override;
    bool TextToValue(const char* text, double* out) const override;
    IParamValueToText* Clone() const override;

    void SetNames(const char* names, std::int32_t firstValue);
    void SetCaseSensitive(bool caseSensitive) { m_caseSensitive = caseSensitive; }
    // A null text counts as "".
    void SetOutOfBoundsText(const char* text);

    const NamesVector& GetNames() const { return m_texts->names; }
    std::int32_t GetFirstValue() const { return m_firstValue; }
    bool IsCaseSensitive() const { return m_caseSensitive; }
    const char* GetOutOfBoundsText() const { return m_texts->outOfBounds.GetString(); }

private:
    struct STexts
    {
        NamesVector names;
        Core::CCharString outOfBounds;
    };

    // Never changed once made: a setter makes new ones.
    std::shared_ptr<const STexts> m_texts;
    std::int32_t m_firstValue;
    bool m_caseSensitive;
};

} // namespace Orvex::DataModel::Objects
