#pragma once

namespace Orvex::DataModel::Objects
{

// Turns a parameter value into the text the user sees and parses typed text
// back. Single-threaded like the info that owns it; the conversions do not
// change the object.
class IParamValueToText
{
public:
    // Always produces a text: *out receives a new array-new text that the
    // caller frees with delete[]. Nothing happens when out is null.
    virtual void ValueToText(double value, char** out) const = 0;
    // True when the text was understood, the value then in *out; false leaves
    // *out untouched (also for a null text or out).
    virtual bool TextToValue(const char* text, double* out) const = 0;
    // A new converter with the same settings (no event connections); the
    // caller owns it.
    virtual IParamValueToText* Clone() const = 0;
    virtual ~IParamValueToText() = default;
};

} // namespace Orvex::DataModel::Objects
