#pragma once

#include "Orvex/Graphics/DataModel/GUIWidgets/I3DAxisConfiguration.h"

namespace Orvex::DataModel::GUIWidgets
{

// The distance between neighbouring samples of an axis drawn with `samples`
// samples: one discrete position of the parameter when it has several, else
// the range split into samples - 1 steps.
inline double AxisStep(const I3DAxisConfiguration& axis, double samples)
{
    const double positions = axis.GetPositionsCount();
    return positions > 1.0 ? 1.0 / (positions - 1.0) : 1.0 / (samples - 1.0);
}

} // namespace Orvex::DataModel::GUIWidgets
