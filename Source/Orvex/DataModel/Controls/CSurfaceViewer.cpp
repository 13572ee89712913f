/*
 * Turns the X and Y positions into axis values, evaluates the surface there and maps the result
 * through the Z axis; clamp affects only that last step.
 */
#include "Orvex/DataModel/Controls/CSurfaceViewer.h"

#include "Orvex/Math/IBinaryFunction.h"

namespace Orvex::DataModel::Controls
{

double CSurfaceViewer::GetZPosition(double x, double y, bool clamp) const
{
    if (m_object == nullptr)
        return 0.0;
    const double xValue = m_axes[0].PositionToValue(x);
    const double yValue = m_axes[1].PositionToValue(y);
    return m_axes[2].ValueToPosition(m_object->GetValue().Evaluate(xValue, yValue), clamp);
}

} // namespace Orvex::DataModel::Controls
