#pragma once

namespace Orvex::DataModel::Objects
{

class IConstParamInfo;

// A part of a parameter's range that a controller (a MIDI CC's travel, a
// host's normalised automation) sweeps, with the response curve it follows.
// min and max are in the parameter's own units; curve is a response-curve
// code 0..12 (6 linear, others bend as the math library's curve pairs do;
// unknown codes are linear).
struct ParamMappingRange
{
    double min = 0.0;
    double max = 0.0;
    int curve = 6;
};

// Position 0..1 on the controller -> parameter value: the position goes
// through the range's curve, is placed between the positions of the range's
// ends (through the parameter's own position mapper) and turned back into a
// value. Neither function allocates or locks once the curve's functions have
// been made (the first call for a code may); safe from the audio thread then.
double MapPositionToValue(const IConstParamInfo& info, const ParamMappingRange& range, double position);

// The inverse: the value's place between the positions of the range's ends
// (not divided when both ends share a position), clamped to 0..1, through the
// inverse of the range's curve. Always in 0..1.
double MapValueToPosition(const IConstParamInfo& info, const ParamMappingRange& range, double value);

} // namespace Orvex::DataModel::Objects
