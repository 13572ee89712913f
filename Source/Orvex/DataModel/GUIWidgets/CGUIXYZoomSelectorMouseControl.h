#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/DataModel/GUIWidgets/CMouseCoordinatesMouseControl.h"

#include <array>
#include <cstdint>

namespace Orvex::DataModel::GUIWidgets
{

class CGUIXYZoomSelector;

// The zoom selector's mouse: x and y follow the pointer as on the XY pad; a
// left drag selects a rectangle whose content, on release, fills the view
// (the zoom parameters written, read back, then the offsets that centre
// it), all inside one capture of the four zoom and offset bindings; a right
// click or a left click with the reset modifier writes their defaults. The
// selector outlives the control. GUI thread only.
class CGUIXYZoomSelectorMouseControl : public CMouseCoordinatesMouseControl
{
public:
    CGUIXYZoomSelectorMouseControl(GUI::IMouseTarget* next, CGUIXYZoomSelector& selector);

    // A modifier code of Keys::EModifierKey.
    void SetResetModifier(std::int32_t modifier) { m_resetModifier = modifier; }
    std::int32_t GetResetModifier() const { return m_resetModifier; }
    bool IsDragging() const { return m_dragging; }

    void OnLeftButtonDown(const GUI::IMouseEvent& event) override;
    void OnLeftButtonUp(const GUI::IMouseEvent& event) override;
    bool OnMouseDrag(const GUI::IMouseEvent& event) override;
    // Not passed on: the widget's own right-button events are raised anyway.
    void OnRightButtonDown(const GUI::IMouseEvent& event) override;
    void OnRightButtonUp(const GUI::IMouseEvent& event) override;

private:
    // The x zoom, y zoom, x offset and y offset bindings.
    using ViewBindings = std::array<Controls::IParamControl*, 4>;
    ViewBindings GetViewBindings();
    void BeginCaptures();
    void ResetToDefaults();
    void EndCaptures();
    void ZoomTo(Core::C2DPoint releasedAt);

    CGUIXYZoomSelector& m_selector;
    Core::C2DPoint m_dragStart;
    std::int32_t m_resetModifier = 0;
    bool m_dragging = false;
};

} // namespace Orvex::DataModel::GUIWidgets
