/*
 * Maps a point, read from the x and y parameters, back to one position per analysed variable and
 * writes these to the listed parameters. Connect also subscribes to the capture events of x and y,
 * so holding either one holds the listed parameters. Those events and Execute share one nesting
 * counter, which makes a write during a gesture part of that gesture. The subscriptions must be
 * removed while the x and y pointers are still set.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCSynthesizeAction.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/PersistenceContext.h"
#include "Orvex/Runtime/IClonableNamedObjectsFactory.h"

#include <algorithm>
#include <cmath>

namespace Orvex::AppEngine::ModelActions
{

namespace
{
constexpr double kSnap = 1e-10;

double PositionOf(const DataModel::IConstCaptureParam& param, double value)
{
    return param.GetInfo().GetPositionMapper().ValueToPosition(value);
}

// A parameter without "locked" metadata counts as unlocked, as does one whose value is 0.
bool IsLocked(const DataModel::ICaptureParam& param)
{
    double locked = 0.0;
    return DataModel::GetMetadataParam(param.GetInfo().GetMetadata(), "locked", locked) && locked != 0.0;
}
} // namespace

ICustomAction* CPCSynthesizeAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CPCSynthesizeAction(attributes);
}

CPCSynthesizeAction::CPCSynthesizeAction(const Containers::IConstNamedAttributes& attributes)
    : m_propertyId(GetAttributeText(attributes, "property_id")), m_xParamId(GetAttributeText(attributes, "x_param_id")),
      m_yParamId(GetAttributeText(attributes, "y_param_id")), m_paramIds(GetAttributeText(attributes, "param_ids")),
      m_closestParamId(GetAttributeText(attributes, "closest_item_param_id")),
      m_ignoreLockedParams(IsExactlyTrue(GetAttributeText(attributes, "ignore_locked_params").c_str())),
      m_beginCaptureAll(this, &CPCSynthesizeAction::BeginCaptureAll),
      m_endCaptureAll(this, &CPCSynthesizeAction::EndCaptureAll)
{
}

// Covers destruction without a Disconnect, when x and y could still refer to this object's
// commands. After a Disconnect both pointers are null and this does nothing.
CPCSynthesizeAction::~CPCSynthesizeAction()
{
    DisconnectCaptureCommands();
}

bool CPCSynthesizeAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetListener();
    m_property = GetOptionalModelObject<DataModel::IConstCaptureCustomProperty>(model, m_propertyId, log, "property");
    m_x = GetOptionalModelObject<DataModel::IConstCaptureParam>(model, m_xParamId, log, "param");
    m_y = GetOptionalModelObject<DataModel::IConstCaptureParam>(model, m_yParamId, log, "param");
    m_closest = GetOptionalModelObject<DataModel::ICaptureParam>(model, m_closestParamId, log, "param");
    AppendModelObjects(model, SplitList(m_paramIds.c_str(), true), log, "parameter", m_params);
    // Whichever axis was found is subscribed, even if the other is missing and the result is
    // false.
    for (DataModel::IConstCaptureParam* axis : {m_x, m_y})
    {
        if (axis == nullptr)
            continue;
        axis->GetBeginCaptureEvent().Connect(m_beginCaptureAll);
        axis->GetEndCaptureEvent().Connect(m_endCaptureAll);
    }
    return m_property != nullptr && m_x != nullptr && m_y != nullptr;
}

void CPCSynthesizeAction::DisconnectCaptureCommands()
{
    for (DataModel::IConstCaptureParam* axis : {m_x, m_y})
    {
        if (axis == nullptr)
            continue;
        axis->GetBeginCaptureEvent().DisconnectAll(&m_beginCaptureAll);
        axis->GetEndCaptureEvent().DisconnectAll(&m_endCaptureAll);
    }
}

void CPCSynthesizeAction::Disconnect()
{
    // Has to come before the pointers are cleared, because it reaches the events through m_x and
    // m_y.
    DisconnectCaptureCommands();
    m_property = nullptr;
    m_closest = nullptr;
    m_x = nullptr;
    m_y = nullptr;
}

void CPCSynthesizeAction::BeginCaptureAll()
{
    // Only the step from 0 to 1 captures the parameters. With x held the count is 1, so a begin on
    // y or from Execute makes it 2 and captures nothing again.
    if (++m_captureNesting != 1)
        return;
    for (DataModel::ICaptureParam* param : m_params)
    {
        if (param != nullptr)
            param->BeginCapture();
    }
}

void CPCSynthesizeAction::EndCaptureAll()
{
    // The zero test comes first so that a stray end cannot take the count below zero, which would
    // make the next begin miss its step to 1.
    if (m_captureNesting == 0 || --m_captureNesting != 0)
        return;
    for (DataModel::ICaptureParam* param : m_params)
    {
        if (param != nullptr)
            param->EndCapture();
    }
}

// With a default of 0.5, a position of 0.50000000005 becomes exactly 0.5, which removes rounding
// noise from the interpolation. The ends are tested before the default, so they win when the
// default lies within kSnap of them.
double CPCSynthesizeAction::SnapPosition(double position, double defaultPosition)
{
    const double value = std::clamp(position, 0.0, 1.0);
    if (value < kSnap)
        return 0.0;
    if (value > 1.0 - kSnap)
        return 1.0;
    if (std::fabs(value - defaultPosition) <= kSnap)
        return defaultPosition;
    return value;
}

void CPCSynthesizeAction::Execute()
{
    if (m_property == nullptr || m_x == nullptr || m_y == nullptr)
        return;
    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(m_property->GetValue());
    if (value == nullptr)
        return;
    const auto variables = static_cast<std::size_t>(value->GetVariablesCount());
    // The result buffer is sized by the analysis, the writes by the shorter list. With 5 variables
    // and 3 parameters the first 3 results are used; with 3 variables and 5 parameters the last 2
    // stay unchanged.
    const std::size_t count = std::min(m_params.size(), variables);
    if (count == 0)
        return;
    m_values.assign(variables, 0.0);
    const std::int64_t corner =
        value->GetMap().Synthesize(PositionOf(*m_x, m_x->GetValue()), PositionOf(*m_y, m_y->GetValue()), m_values);
    // A negative index means there is no result. Leaving here, before any capture begins, keeps
    // begins and ends paired.
    if (corner < 0)
        return;

    // Outside a gesture this opens a capture around the writes; inside one it only raises the
    // count, and the matching end lowers it again.
    BeginCaptureAll();
    for (std::size_t i = 0; i < count; ++i)
    {
        DataModel::ICaptureParam* param = m_params[i];
        if (param == nullptr || (m_ignoreLockedParams && IsLocked(*param)))
            continue;
        const double position = SnapPosition(m_values[i], PositionOf(*param, param->GetInfo().GetDefault()));
        // A NaN fails every comparison in SnapPosition, so it has to be caught here before it
        // reaches the parameter.
        if (!std::isnan(position))
            param->SetValue(param->GetInfo().GetPositionMapper().PositionToValue(position));
    }
    EndCaptureAll();

    // The closest index has its own capture because the shared one covers only the listed
    // parameters.
    if (m_closest != nullptr)
    {
        m_closest->BeginCapture();
        m_closest->SetValue(static_cast<double>(corner));
        m_closest->EndCapture();
    }
}

} // namespace Orvex::AppEngine::ModelActions
