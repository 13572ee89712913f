#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine::ModelActions
{

// "PCProject": writes where the current values of the parameters lie on the
// plane of an analysis ("property_id") into the x and y parameters. Does
// nothing while a parameter id is unresolved or the list does not match the
// analysed variables. Runs on the model's thread.
class CPCProjectAction : public CBaseCustomAction
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);

    explicit CPCProjectAction(const Containers::IConstNamedAttributes& attributes);

    void Execute() override;
    // True when the property, x and y were all found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

private:
    std::string m_propertyId;
    std::string m_paramIds;
    std::string m_xParamId;
    std::string m_yParamId;
    const DataModel::IConstCaptureCustomProperty* m_property = nullptr;
    DataModel::ICaptureParam* m_x = nullptr;
    DataModel::ICaptureParam* m_y = nullptr;
    std::vector<DataModel::IConstCaptureParam*> m_params;
    std::vector<double> m_values;
};

} // namespace Orvex::AppEngine::ModelActions
