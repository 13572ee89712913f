#pragma once

#include "Orvex/GUI/CMouseTarget.h"

namespace Orvex::Graphics
{
class IConst2DSize;
}

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

// Writes where the pointer is over a pad: x from the leftmost (0) to the
// rightmost pixel column (1), y from the bottom (0) to the top row (1), on
// every move inside the pad (entering it too), never in a capture. An axis one pixel long is
// never written. The size source and bindings are not owned and outlive the
// control. GUI thread only.
class CMouseCoordinatesMouseControl : public GUI::CMouseTarget
{
public:
    CMouseCoordinatesMouseControl(GUI::IMouseTarget* next, const Graphics::IConst2DSize& size,
                                  Controls::IParamControl& x, Controls::IParamControl& y);

    // The pointer's arrival is its first move over the pad.
    void OnMouseEnter(const GUI::IMouseEvent& event) override;
    void OnMouseMove(const GUI::IMouseEvent& event) override;

private:
    void WritePosition(const GUI::IMouseEvent& event);

    const Graphics::IConst2DSize& m_size;
    Controls::IParamControl& m_x;
    Controls::IParamControl& m_y;
};

} // namespace Orvex::DataModel::GUIWidgets
