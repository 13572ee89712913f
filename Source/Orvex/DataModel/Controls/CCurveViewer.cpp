/*
 * Finds a curve's height on the graph by turning an X position into a value, evaluating the curve
 * there and converting the result to a Y position.
 */
#include "Orvex/DataModel/Controls/CCurveViewer.h"

#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Controls
{

void CCurveViewer::SetVertical(bool vertical)
{
    if (vertical == m_vertical)
        return;
    m_vertical = vertical;
    NotifyAxesChanged();
}

double CCurveViewer::GetYPosition(double x, bool clamp) const
{
    const double xValue = m_axes[0].PositionToValue(x);
    if (m_object == nullptr)
        return m_axes[1].GetDefaultPosition(true);
    return m_axes[1].ValueToPosition(m_object->GetValue().Evaluate(xValue), clamp);
}

} // namespace Orvex::DataModel::Controls
