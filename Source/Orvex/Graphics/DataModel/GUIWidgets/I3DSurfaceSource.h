#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

class I3DAxisConfiguration;

// A function of two variables as a colour surface reads it: heights at
// normalised (x, y), normalised through the Z axis. GUI thread.
class I3DSurfaceSource
{
public:
    virtual I3DAxisConfiguration& GetXConfiguration() = 0;
    virtual I3DAxisConfiguration& GetYConfiguration() = 0;
    virtual I3DAxisConfiguration& GetZConfiguration() = 0;
    virtual double GetHeightAt(double x, double y) = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DSurfaceSource() = default;
};

} // namespace Orvex::DataModel::GUIWidgets
