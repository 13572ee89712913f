#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/CParamValueToText.h"

namespace Orvex::DataModel::Objects
{

// A number converter that shows a fixed "off" text (such as "auto") for
// values not above a threshold, NaN included, and reads that text back as
// the threshold.
class CParamValueToTextWithOffThreshold : public CParamValueToText
{
public:
    // A null off text counts as "".
    CParamValueToTextWithOffThreshold(double threshold, const char* format, const char* offText,
                                      bool engineeringPrefixes = false, const char* templateText = "{value}");
    CParamValueToTextWithOffThreshold(const CParamValueToTextWithOffThreshold& other);

    void ValueToText(double value, char** out) const override;
    // The threshold for a text byte-equal to the off text (a null text reads
    // as ""), else the base converter's result.
    bool TextToValue(const char* text, double* out) const override;
    IParamValueToText* Clone() const override;

    const char* GetOffText() const { return m_offText.GetString(); }
    double GetThreshold() const { return m_threshold; }

private:
    Core::CCharString m_offText;
    double m_threshold;
};

} // namespace Orvex::DataModel::Objects
