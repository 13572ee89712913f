#pragma once

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/Core/TCommand.h"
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

// "PCSynthesize": from a position (the x and y parameters) on the plane of an
// analysis, interpolates one value per parameter and writes them, and the
// index of the closest analysed point. While x or y is captured (a gesture
// on an XY pad) the parameters stay captured, so a host records one gesture.
// Runs on the model's thread; Execute allocates nothing once the parameter
// values have room.
class CPCSynthesizeAction : public CBaseCustomAction
{
public:
    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);

    explicit CPCSynthesizeAction(const Containers::IConstNamedAttributes& attributes);
    ~CPCSynthesizeAction() override;

    void Execute() override;
    // True when the property, x and y were all found.
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

    // Nested captures of x and y: the parameters are captured from the first
    // begin to the last end. An end without a begin does nothing.
    void BeginCaptureAll();
    void EndCaptureAll();

    // Where a synthesised position in [0, 1] is written, given the position of
    // the parameter's default: near 0, near 1 and near the default snap there.
    static double SnapPosition(double position, double defaultPosition);

private:
    void DisconnectCaptureCommands();

    std::string m_propertyId;
    std::string m_xParamId;
    std::string m_yParamId;
    std::string m_paramIds;
    std::string m_closestParamId;
    bool m_ignoreLockedParams;
    const DataModel::IConstCaptureCustomProperty* m_property = nullptr;
    DataModel::IConstCaptureParam* m_x = nullptr;
    DataModel::IConstCaptureParam* m_y = nullptr;
    DataModel::ICaptureParam* m_closest = nullptr;
    std::vector<DataModel::ICaptureParam*> m_params;
    std::vector<double> m_values;
    int m_captureNesting = 0;
    Core::TCommand<CPCSynthesizeAction> m_beginCaptureAll;
    Core::TCommand<CPCSynthesizeAction> m_endCaptureAll;
};

} // namespace Orvex::AppEngine::ModelActions
