#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel::GUIWidgets
{

// One axis of what a 3D object shows, in normalised positions (0 to 1 over
// the axis parameter's whole range). GUI thread.
class I3DAxisConfiguration
{
public:
    // Samples to draw along the axis; -1 when not set.
    virtual int GetSampleCount() const = 0;
    // Discrete positions of the axis parameter; 1 or less when continuous.
    virtual double GetPositionsCount() const = 0;
    virtual double GetOriginPosition() const = 0;
    // The visible range.
    virtual double GetStartPosition() const = 0;
    virtual double GetEndPosition() const = 0;
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DAxisConfiguration() = default;
};

} // namespace Orvex::DataModel::GUIWidgets
