/*
 * Turns the current values of a list of parameters into one point on the plane of an analysis and
 * writes that point into two axis parameters. Connect resolves the ids first, and Execute does
 * nothing until the analysis and both axes are there; Disconnect drops those three again. Each
 * parameter's own mapper converts between its value and a position, the unit the projection works
 * in.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCProjectAction.h"

#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"

#include <algorithm>

namespace Orvex::AppEngine::ModelActions
{

ICustomAction* CPCProjectAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CPCProjectAction(attributes);
}

CPCProjectAction::CPCProjectAction(const Containers::IConstNamedAttributes& attributes)
    : m_propertyId(GetAttributeText(attributes, "property_id")), m_paramIds(GetAttributeText(attributes, "param_ids")),
      m_xParamId(GetAttributeText(attributes, "x_param_id")), m_yParamId(GetAttributeText(attributes, "y_param_id"))
{
}

bool CPCProjectAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetListener();
    m_property = GetOptionalModelObject<DataModel::IConstCaptureCustomProperty>(model, m_propertyId, log, "property");
    m_x = GetOptionalModelObject<DataModel::ICaptureParam>(model, m_xParamId, log, "param");
    m_y = GetOptionalModelObject<DataModel::ICaptureParam>(model, m_yParamId, log, "param");
    AppendModelObjects(model, SplitList(m_paramIds.c_str(), true), log, "parameter", m_params);
    return m_property != nullptr && m_x != nullptr && m_y != nullptr;
}

void CPCProjectAction::Disconnect()
{
    m_property = nullptr;
    m_x = nullptr;
    m_y = nullptr;
}

void CPCProjectAction::Execute()
{
    if (m_property == nullptr || m_x == nullptr || m_y == nullptr)
        return;
    const CPCADataPropertyValue* value = CPCADataPropertyValue::From(m_property->GetValue());
    if (value == nullptr)
        return;
    const std::size_t count = m_params.size();
    // The map takes one position per analysed variable, so the counts must agree: 4 parameters
    // against 5 variables write nothing. A lone parameter is refused even when the counts match.
    if (count <= 1 || static_cast<std::int64_t>(count) != value->GetVariablesCount())
        return;
    // One null entry stops the whole projection, since leaving it out would shift later positions
    // onto the wrong variables.
    if (std::find(m_params.begin(), m_params.end(), nullptr) != m_params.end())
        return;
    m_values.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        m_values[i] = m_params[i]->GetInfo().GetPositionMapper().ValueToPosition(m_params[i]->GetValue());
    double x = 0.0;
    double y = 0.0;
    if (!value->GetMap().Project(m_values, x, y))
        return;
    // A point outside the unit square is pulled to its edge, so x = 1.3 is written as position
    // 1.0.
    x = std::clamp(x, 0.0, 1.0);
    y = std::clamp(y, 0.0, 1.0);
    // Both captures open before the first write and close after the last.
    m_x->BeginCapture();
    m_y->BeginCapture();
    m_x->SetValue(m_x->GetInfo().GetPositionMapper().PositionToValue(x));
    m_y->SetValue(m_y->GetInfo().GetPositionMapper().PositionToValue(y));
    m_x->EndCapture();
    m_y->EndCapture();
}

} // namespace Orvex::AppEngine::ModelActions
