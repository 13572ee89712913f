/*
 * Converts between parameter values and display positions, both ways. A value is normalised,
 * passed through the counterpart curve, reversed, snapped to the steps and zoomed; PositionToValue
 * removes the zoom, snaps, and then undoes the rest in the opposite order. The setters store their
 * setting, refresh what is derived from it and then notify, so listeners that recompute at once
 * see a consistent state. The description supplies the range, value type and natural step count,
 * which UpdateFromInfo takes over again whenever the description reports a change.
 */
#include "Orvex/DataModel/Controls/CParamViewerConfig.h"

#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/Math/CurveFunctionPair.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/IntegerTruncation.h"

#include <algorithm>
#include <cmath>

namespace Orvex::DataModel::Controls
{

namespace
{

constexpr std::int32_t kIdentityCurve = 6;
constexpr std::int32_t kLastCurve = 12;

using Math::IntegerTruncation::TruncateSaturated;

double Apply(const Math::IFunction* function, double x)
{
    return function != nullptr ? function->Evaluate(x) : x;
}

// Snaps a normalised position to the nearest of `count` evenly spaced steps.
// Kept in doubles: a position far outside 0..1 has no int32 step index.
double SnapToSteps(double position, std::int32_t count)
{
    const double steps = static_cast<double>(count) - 1.0;
    const double step = std::trunc(steps * position + 0.5);
    // Five positions give 4 steps: 0.6 becomes trunc(2.4 + 0.5) = 2, so 0.5. A single position has
    // no steps to divide by.
    return count > 1 ? step / steps : step;
}

} // namespace

CParamViewerConfig::CParamViewerConfig(const Objects::IConstParamInfo* info)
    : m_infoCommand(this, &CParamViewerConfig::UpdateFromInfo)
{
    Math::GetCurveFunctionPair(kIdentityCurve, m_curve, m_counterpart);
    SetParamInfo(info);
}

CParamViewerConfig::~CParamViewerConfig()
{
    ConnectInfoCommand(false);
}

void CParamViewerConfig::ConnectInfoCommand(bool connect)
{
    if (m_info == nullptr)
        return;
    if (connect)
        m_info->GetEventProvider().Connect(m_infoCommand);
    else
        m_info->GetEventProvider().DisconnectAll(&m_infoCommand);
}

void CParamViewerConfig::SetParamInfo(const Objects::IConstParamInfo* info)
{
    const bool hadInfo = m_info != nullptr;
    // Must come before the pointer changes, since the old description is reached through m_info.
    ConnectInfoCommand(false);
    m_info = info;
    if (m_info == nullptr)
    {
        // Followers of the description (a dialog editing its parameter) let
        // go of it too.
        if (hadInfo)
            m_infoChangedEvent.Notify();
        return;
    }
    ConnectInfoCommand(true);
    UpdateFromInfo();
    m_infoChangedEvent.Notify();
}

void CParamViewerConfig::Disconnect()
{
    // Unlike SetParamInfo with null, letting go here raises no event; the range, count and curves
    // stay as last set.
    ConnectInfoCommand(false);
    m_info = nullptr;
}

std::int32_t CParamViewerConfig::GetNaturalPositionsCount() const
{
    if (m_info == nullptr)
        return -1;
    switch (m_info->GetValueType())
    {
    // A range of 0 to 10 has 11 whole values; a very wide range saturates at the int32 limit.
    case Objects::kParamInteger: return TruncateSaturated<std::int32_t>(m_info->GetMax() - m_info->GetMin() + 1.0);
    case Objects::kParamBoolean:
    case Objects::kParamTrigger: return 2;
    default: return -1;
    }
}

// Stores the count without notifying; raising the change is left to the caller.
void CParamViewerConfig::ApplyPositionsCount(std::int32_t count)
{
    // A stepped parameter cannot show more positions than it has values: asking 10 of a boolean
    // gives 2, and a negative count gives the natural one.
    if (m_info != nullptr && m_info->GetValueType() != Objects::kParamReal)
    {
        const std::int32_t natural = GetNaturalPositionsCount();
        if (count > natural || count < 0)
            count = natural;
    }
    if (count == m_positionsCount)
        return;
    if (count == 0)
        m_positionsCount = 1;
    else if (count < 0)
        m_positionsCount = -1;
    else
        m_positionsCount = count;
}

void CParamViewerConfig::UpdateFromInfo()
{
    const std::int32_t natural = GetNaturalPositionsCount();
    // A count chosen by hand survives only where the type has no natural count; otherwise the
    // natural count replaces it.
    ApplyPositionsCount(m_positionsCount == -1 || natural != -1 ? natural : m_positionsCount);
    if (m_info != nullptr)
    {
        m_min = m_info->GetMin();
        m_max = m_info->GetMax();
    }
    const double span = m_max - m_min;
    // An empty range gets 0 instead of a division by zero, so the linear mapping puts each finite
    // value at 0.
    m_inverseSpan = span != 0.0 ? 1.0 / span : 0.0;
    // A logarithmic axis needs a positive, finite ratio other than 1; without
    // one, NormalizeValue maps everything to the start.
    m_inverseLogRatio = 0.0;
    if (m_min != 0.0)
    {
        m_ratio = m_max / m_min;
        if (std::isfinite(m_ratio) && m_ratio > 0.0 && m_ratio != 1.0)
            m_inverseLogRatio = 1.0 / std::log(m_ratio);
    }
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetCurveFunctions(const Math::IFunction* curve, const Math::IFunction* counterpart)
{
    m_curve = curve;
    m_counterpart = counterpart;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetResponseCurve(std::int32_t code)
{
    // Unknown codes are replaced before the cast below, where a negative code would turn into a
    // huge unsigned one.
    if (code < 0 || code > kLastCurve)
        code = kIdentityCurve;
    Math::GetCurveFunctionPair(static_cast<unsigned int>(code), m_curve, m_counterpart);
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetLogScale(bool logScale)
{
    if (logScale == m_logScale)
        return;
    m_logScale = logScale;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetUseParamCurve(bool useParamCurve)
{
    if (useParamCurve == m_useParamCurve)
        return;
    m_useParamCurve = useParamCurve;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetZoom(double zoom)
{
    // Compared after the bound, so a zoom below 1 on an unzoomed axis is no
    // change and notifies nothing.
    if (!(zoom >= 1.0))
        zoom = 1.0;
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    m_inverseZoom = 1.0 / m_zoom;
    // The offset picks which part of the axis is visible: zoom 4 with offset 0.5 gives a shift of
    // 1.5, so 0.375 lands at 0 * 1 and 0.625 at 1.
    m_zoomShift = (m_zoom - 1.0) * m_offset;
    m_zoomChangedEvent.Notify();
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetOffset(double offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    m_zoomShift = (m_zoom - 1.0) * m_offset;
    m_offsetChangedEvent.Notify();
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetPositionsZoomEnabled(bool enabled)
{
    if (enabled == m_positionsZoomEnabled)
        return;
    m_positionsZoomEnabled = enabled;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetPositionsZoomBaseFactor(std::int32_t factor)
{
    const double value = factor;
    if (value == m_positionsZoomBaseFactor)
        return;
    m_positionsZoomBaseFactor = value;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetMaxPositionsZoom(std::int32_t maxZoom)
{
    const double value = maxZoom;
    if (value == m_maxPositionsZoom)
        return;
    m_maxPositionsZoom = value;
    m_changedEvent.Notify();
}

void CParamViewerConfig::SetPositionsCount(std::int32_t count)
{
    const std::int32_t before = m_positionsCount;
    ApplyPositionsCount(count);
    // The request may have been bounded, so the stored result decides: asking 5 of a boolean
    // already at 2 notifies nothing.
    if (m_positionsCount != before)
        m_changedEvent.Notify();
}

void CParamViewerConfig::ResetPositionsCount()
{
    SetPositionsCount(GetNaturalPositionsCount());
}

double CParamViewerConfig::GetPositionsZoomFactor() const
{
    if (!m_positionsZoomEnabled || !(m_zoom >= 1.0))
        return 1.0;
    // With a base above 1 the grid refines in whole powers: base 2 at zoom 5 gives 2 to the power
    // 2, so 4. Otherwise zoom 5 gives 5.
    double factor =
        m_positionsZoomBaseFactor > 1.0
            ? std::pow(m_positionsZoomBaseFactor, std::floor(std::log(m_zoom) / std::log(m_positionsZoomBaseFactor)))
            : std::floor(m_zoom);
    // A maximum of -1 means no cap.
    if (m_maxPositionsZoom != -1.0 && factor > m_maxPositionsZoom)
        factor = m_maxPositionsZoom;
    return std::max(factor, 1.0);
}

std::int32_t CParamViewerConfig::GetTotalPositionsCount() const
{
    if (m_positionsCount <= 0)
        return m_positionsCount;
    const double factor = std::trunc(GetPositionsZoomFactor());
    // The intervals are multiplied, not the positions, so the coarse positions stay on the finer
    // grid: 11 positions at factor 4 give 4 * 10 + 1 = 41.
    return TruncateSaturated<std::int32_t>(factor * (m_positionsCount - 1.0) + 1.0);
}

double CParamViewerConfig::GetZoomedPositionsCount() const
{
    if (m_positionsCount <= 0)
        return m_positionsCount;
    // Counts what fits in the visible window: 11 positions at factor 4 and zoom 5 give 4 * 10 / 5
    // + 1 = 9.
    return GetPositionsZoomFactor() * (m_positionsCount - 1.0) / m_zoom + 1.0;
}

double CParamViewerConfig::GetDefaultPosition(bool clamp) const
{
    return m_info != nullptr ? ValueToPosition(m_info->GetDefault(), clamp) : 0.0;
}

double CParamViewerConfig::GetStartPosition(bool clamp) const
{
    // ValueToPosition flips a reversed axis, so there it is the maximum that lands at the start.
    return m_info != nullptr ? ValueToPosition(m_reverse ? m_max : m_min, clamp) : 0.0;
}

double CParamViewerConfig::GetEndPosition(bool clamp) const
{
    return m_info != nullptr ? ValueToPosition(m_reverse ? m_min : m_max, clamp) : 0.0;
}

double CParamViewerConfig::NormalizeValue(double value) const
{
    if (m_logScale)
    {
        // Values on the other side of zero from the minimum have no
        // logarithm; they sit at the start like an uncomputable range.
        const double quotient = m_min != 0.0 ? value / m_min : 0.0;
        if (!(quotient > 0.0) || !std::isfinite(quotient))
            return 0.0;
        // For 20 to 20000 the ratio is 1000, so 200 gives log(10) / log(1000), a third of the way.
        return std::log(quotient) * m_inverseLogRatio;
    }
    // The logarithmic scale wins over the parameter's own mapper; DenormalizeValue must test in
    // the same order to stay the inverse.
    if (m_info != nullptr && m_useParamCurve)
        return m_info->GetPositionMapper().ValueToPosition(value);
    return (value - m_min) * m_inverseSpan;
}

double CParamViewerConfig::DenormalizeValue(double normalized) const
{
    if (m_logScale)
    {
        if (m_inverseLogRatio == 0.0)
            return m_min;
        return std::pow(m_ratio, normalized) * m_min;
    }
    if (m_info != nullptr && m_useParamCurve)
        return m_info->GetPositionMapper().PositionToValue(normalized);
    return m_min + (m_max - m_min) * normalized;
}

double CParamViewerConfig::ValueToPosition(double value, bool clamp) const
{
    double position = Apply(m_counterpart, NormalizeValue(value));
    if (m_reverse)
        position = 1.0 - position;
    // Snapped before the zoom, so the steps are fixed to the whole axis and do not move with the
    // visible window.
    if (m_positionsCount != -1)
        position = SnapToSteps(position, GetTotalPositionsCount());
    position = position * m_zoom - m_zoomShift;
    // NaN would pass through min and max unchanged, so it is caught first.
    if (clamp)
        position = std::isnan(position) ? 0.0 : std::max(std::min(position, 1.0), 0.0);
    return position;
}

double CParamViewerConfig::PositionToValue(double position) const
{
    if (m_info == nullptr)
        return 0.0;
    // At zoom 2 and offset 0.5 the shift is 0.5, so position 0.1 becomes (0.1 + 0.5) * 0.5 = 0.3
    // of the whole axis.
    double fraction = (position + m_zoomShift) * m_inverseZoom;
    const std::int32_t count = GetTotalPositionsCount();
    if (count > 1)
        fraction = SnapToSteps(fraction, count);
    else if (count == 1)
        fraction = 0.0;
    const double value = DenormalizeValue(Apply(m_curve, m_reverse ? 1.0 - fraction : fraction));
    switch (m_info->GetValueType())
    {
    case Objects::kParamBoolean:
    // Two-state types yield exactly one of the limits; a value right in the middle goes to the
    // minimum.
    case Objects::kParamTrigger: return value - m_min > (m_max - m_min) * 0.5 ? m_max : m_min;
    case Objects::kParamReal: return value;
    // Rounded first: a mapping result of 2.9999999 must become 3, which truncation alone would
    // turn into 2.
    default: return TruncateSaturated<std::int32_t>(std::round(value));
    }
}

void CParamViewerConfig::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    m_reverseChangedEvent.Notify();
    m_changedEvent.Notify();
}

} // namespace Orvex::DataModel::Controls
