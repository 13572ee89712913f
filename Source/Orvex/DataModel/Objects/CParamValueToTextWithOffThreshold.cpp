/*
 * Puts a fixed text in front of the number conversion of the base class. Both directions test for
 * the off case first and otherwise pass the call on, so format, template and prefixes affect just
 * the numbers above the threshold.
 */
#include "Orvex/DataModel/Objects/CParamValueToTextWithOffThreshold.h"

#include <cstring>

namespace Orvex::DataModel::Objects
{

CParamValueToTextWithOffThreshold::CParamValueToTextWithOffThreshold(double threshold, const char* format,
                                                                     const char* offText, bool engineeringPrefixes,
                                                                     const char* templateText)
    : CParamValueToText(format, engineeringPrefixes, templateText), m_offText(offText != nullptr ? offText : ""),
      m_threshold(threshold)
{
}

// The base copy shares its options with the source, while off text and threshold are held per
// object.
CParamValueToTextWithOffThreshold::CParamValueToTextWithOffThreshold(const CParamValueToTextWithOffThreshold& other)
    : CParamValueToText(other), m_offText(other.m_offText), m_threshold(other.m_threshold)
{
}

void CParamValueToTextWithOffThreshold::ValueToText(double value, char** out) const
{
    if (out == nullptr)
        return;
    // Written as "not greater" so that NaN shows the off text too.
    if (!(value > m_threshold))
    {
        *out = m_offText.Duplicate();
        return;
    }
    CParamValueToText::ValueToText(value, out);
}

bool CParamValueToTextWithOffThreshold::TextToValue(const char* text, double* out) const
{
    if (out == nullptr)
        return false;
    // Compared before any parsing and byte by byte: with "auto" as off text, "Auto" goes on to the
    // number parser.
    if (std::strcmp(text != nullptr ? text : "", m_offText.GetString()) == 0)
    {
        *out = m_threshold;
        return true;
    }
    return CParamValueToText::TextToValue(text, out);
}

// Overridden because the base version would build a plain CParamValueToText and lose the off text
// and threshold.
IParamValueToText* CParamValueToTextWithOffThreshold::Clone() const
{
    return new CParamValueToTextWithOffThreshold(*this);
}

} // namespace Orvex::DataModel::Objects
