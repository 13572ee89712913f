// Model sources of fixed functions for the 3D objects, standing in for the
// viewers that bind them to model objects.
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DAxisConfiguration.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DCurveSource.h"
#include "Orvex/Graphics/DataModel/GUIWidgets/I3DSurfaceSource.h"

#include <functional>
#include <memory>
#include <utility>

namespace OrvexTest
{

class CFixedAxis final : public Orvex::DataModel::GUIWidgets::I3DAxisConfiguration
{
public:
    // With -1 the drawn object picks the count itself; the surface tests expect 128 samples per
    // axis for it.
    int samples = -1;
    // A count of 5 over the range 0 to 1 makes a step of 1 / 4. At 0 the sample count sets the
    // step instead: 3 samples lie at 0, 0.5 and 1.
    double positions = 0.0;
    double origin = 0.0;
    double start = 0.0;
    double end = 1.0;
    // Writing to the fields does not raise this event; a test that wants a change seen calls
    // Notify itself.
    Orvex::Core::CEventProvider changed;

    int GetSampleCount() const override { return samples; }
    double GetPositionsCount() const override { return positions; }
    double GetOriginPosition() const override { return origin; }
    double GetStartPosition() const override { return start; }
    double GetEndPosition() const override { return end; }
    Orvex::Core::IEventProvider& GetChangedEvent() override { return changed; }
};

// The origin comes before the start and end, and the positions count comes last, so a call that
// sets only positions must spell out the three before it.
inline std::unique_ptr<CFixedAxis> MakeAxis(int samples, double origin = 0.0, double start = 0.0, double end = 1.0,
                                            double positions = 0.0)
{
    auto axis = std::make_unique<CFixedAxis>();
    axis->samples = samples;
    axis->origin = origin;
    axis->start = start;
    axis->end = end;
    axis->positions = positions;
    return axis;
}

class CFunctionSurface final : public Orvex::DataModel::GUIWidgets::I3DSurfaceSource
{
public:
    // The sample counts go to the x and y axes only; z keeps its defaults. Further axis settings
    // are made through the public fields before the source is handed over.
    explicit CFunctionSurface(std::function<double(double, double)> height, int xSamples = -1, int ySamples = -1)
        : m_height(std::move(height))
    {
        x.samples = xSamples;
        y.samples = ySamples;
    }

    CFixedAxis x, y, z;
    Orvex::Core::CEventProvider changed;
    // Grows by one with each height asked for and is never reset, so it adds up over frames when a
    // surface is drawn more than once.
    long evaluations = 0;

    Orvex::DataModel::GUIWidgets::I3DAxisConfiguration& GetXConfiguration() override { return x; }
    Orvex::DataModel::GUIWidgets::I3DAxisConfiguration& GetYConfiguration() override { return y; }
    Orvex::DataModel::GUIWidgets::I3DAxisConfiguration& GetZConfiguration() override { return z; }
    double GetHeightAt(double atX, double atY) override
    {
        ++evaluations;
        return m_height(atX, atY);
    }
    Orvex::Core::IEventProvider& GetChangedEvent() override { return changed; }

private:
    std::function<double(double, double)> m_height;
};

// One value for each position along x. The y axis describes the values, and its origin is where
// the ribbon's far edge lies in the curve tests.
class CFunctionCurve final : public Orvex::DataModel::GUIWidgets::I3DCurveSource
{
public:
    explicit CFunctionCurve(std::function<double(double)> value) : m_value(std::move(value)) {}

    CFixedAxis x, y;
    Orvex::Core::CEventProvider changed;

    Orvex::DataModel::GUIWidgets::I3DAxisConfiguration& GetXConfiguration() override { return x; }
    Orvex::DataModel::GUIWidgets::I3DAxisConfiguration& GetYConfiguration() override { return y; }
    double GetValueAt(double atX) override { return m_value(atX); }
    Orvex::Core::IEventProvider& GetChangedEvent() override { return changed; }

private:
    std::function<double(double)> m_value;
};

} // namespace OrvexTest
