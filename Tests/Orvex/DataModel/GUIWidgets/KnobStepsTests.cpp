#include "Orvex/DataModel/GUIWidgets/KnobSteps.h"

#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <gtest/gtest.h>

#include <vector>

// The step of one wheel notch or arrow key that the knobs and pads share.
namespace
{

namespace KnobSteps = Orvex::DataModel::GUIWidgets::KnobSteps;

TEST(KnobSteps, OnePositionOfTheZoomedCountElseThePixelRangesShare)
{
    struct Case
    {
        const char* name;
        int positions;
        double zoom;
        bool fine;
        double pixelRange;
        double step;
    };
    // Fine ratio 10 throughout.
    const std::vector<Case> cases = {
        {"five positions", 5, 1.0, false, 100.0, 0.25},
        {"two positions", 2, 1.0, false, 100.0, 1.0},
        // A single position has no neighbour: 1 / (count - 1) would be
        // infinite and throw the value to an end.
        {"a single position", 1, 1.0, false, 100.0, 0.0},
        {"a single position, fine", 1, 1.0, true, 100.0, 0.0},
        {"five positions zoomed twice", 5, 2.0, false, 100.0, 0.5},
        {"continuous", -1, 1.0, false, 200.0, 1.0 / 200.0},
        {"continuous, fine", -1, 1.0, true, 200.0, 1.0 / 2000.0},
        {"continuous, pixel range 0", -1, 1.0, false, 0.0, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvex::DataModel::Objects::CCaptureParam param;
        param.GetEditableInfo() =
            Orvex::DataModel::Objects::CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 1.0, 0.0);
        Orvex::DataModel::Controls::CParamControl binding(&param);
        binding.SetPositionsCount(c.positions);
        binding.SetZoom(c.zoom);
        binding.SetFineRatio(10);
        binding.SetFineMode(c.fine);
        EXPECT_DOUBLE_EQ(KnobSteps::StepSize(binding, c.pixelRange), c.step);
    }
    EXPECT_EQ(KnobSteps::PositionStep(1.0), 0.0);
    EXPECT_EQ(KnobSteps::PositionStep(0.0), 0.0);
}

} // namespace
