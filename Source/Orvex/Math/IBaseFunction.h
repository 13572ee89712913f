#pragma once

namespace Orvex::Math
{

// The evaluation side of a function of one variable. Evaluating changes
// nothing, so one object may be evaluated from several threads at once as long
// as nobody changes it meanwhile.
class IBaseFunction
{
public:
    virtual double Evaluate(double x) const = 0;
    virtual ~IBaseFunction() = default;
};

} // namespace Orvex::Math
