#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

class I3DAxisConfiguration;

// A curve as the XYZ curves read it: its parameter (X) and value (Y) axes
// and the normalised value at a normalised x. GUI thread.
class I3DCurveSource
{
public:
    virtual I3DAxisConfiguration& GetXConfiguration() = 0;
    virtual I3DAxisConfiguration& GetYConfiguration() = 0;
    virtual double GetValueAt(double x) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DCurveSource() = default;
};

} // namespace Orvex::DataModel::GUIWidgets
