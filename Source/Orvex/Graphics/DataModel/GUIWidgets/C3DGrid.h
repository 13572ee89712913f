#pragma once

#include "Orvex/Graphics/DataModel/GUIWidgets/I3DColorScale.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

#include <array>
#include <memory>

namespace Orvex::DataModel::GUIWidgets
{

class I3DAxisConfiguration;

// Graduation lines of three axes in the three planes through their origin,
// from the origin outwards to both ends of each visible range.
class C3DGrid : public GUI::OpenGL::C3DObjectBase
{
public:
    // Samples per axis when the axis does not say.
    static constexpr int kDefaultSamples = 11;
    static constexpr RGBBytes kColor{225, 225, 225};

    C3DGrid() = default;
    // Takes the three axes (X, Y, Z); their changes repaint.
    C3DGrid(std::unique_ptr<I3DAxisConfiguration> x, std::unique_ptr<I3DAxisConfiguration> y,
            std::unique_ptr<I3DAxisConfiguration> z);
    ~C3DGrid() override;

    // Axis 0 X, 1 Y, 2 Z; null draws nothing.
    void SetAxis(int axis, std::unique_ptr<I3DAxisConfiguration> configuration);
    I3DAxisConfiguration* GetAxis(int axis) const;

protected:
    void DrawObject() override;

private:
    std::array<std::unique_ptr<I3DAxisConfiguration>, 3> m_axes;
};

} // namespace Orvex::DataModel::GUIWidgets
