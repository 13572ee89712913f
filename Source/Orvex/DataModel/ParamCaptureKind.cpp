/*
 * Converts parameter values to and from text through the parameter's own converter, adding the
 * unit on output and limiting to the parameter's range on input.
 */
#include "Orvex/DataModel/ParamCaptureKind.h"

#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace Orvex::DataModel
{

double TCaptureKind<Objects::IConstParamInfo>::LimitToRange(double value, double min, double max)
{
    // Both comparisons below are false for a NaN, so without this test it would pass through
    // unlimited.
    if (std::isnan(value))
        return max;
    if (value < min)
        value = min;
    if (value > max)
        value = max;
    return value;
}

char* TCaptureKind<Objects::IConstParamInfo>::ValueToString(const Objects::IConstParamInfo& info, double value)
{
    char* number = nullptr;
    info.GetValueToText().ValueToText(value, &number);
    // Owns the converter's buffer, so it is released with delete[] on return; a null one counts as
    // empty text.
    std::unique_ptr<char[]> numberText(number);
    const char* unit = info.GetUnit();
    const std::size_t numberLength = numberText ? std::strlen(numberText.get()) : 0;
    const std::size_t unitLength = unit != nullptr ? std::strlen(unit) : 0;

    // For "12.5" and "Hz" this is 4 + (1 + 2) + 1 = 8: number, space, unit and terminator.
    const std::size_t size = numberLength + (unitLength > 0 ? 1 + unitLength : 0) + 1;
    char* text = new char[size];
    if (numberLength > 0)
        std::memcpy(text, numberText.get(), numberLength);
    std::size_t end = numberLength;
    if (unitLength > 0)
    {
        text[end++] = ' ';
        std::memcpy(text + end, unit, unitLength);
        end += unitLength;
    }
    text[end] = '\0';
    // Allocated with new[]; the caller must release it with delete[].
    return text;
}

bool TCaptureKind<Objects::IConstParamInfo>::ParseLimited(const Objects::IConstParamInfo& info, const char* text,
                                                          double* value)
{
    if (text == nullptr || value == nullptr)
        return false;
    double parsed = 0.0;
    if (!info.GetValueToText().TextToValue(text, &parsed))
        return false;
    *value = LimitToRange(parsed, info.GetMin(), info.GetMax());
    return true;
}

} // namespace Orvex::DataModel
