#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CImageCatalog.h"

#include <cstdint>

namespace Orvex::Graphics
{
class ISharedBitmap;
}

namespace Orvex::DataModel::Controls
{
class IParamViewer;
}

namespace Orvex::DataModel::GUIWidgets
{

class CPushableWidgetState;

// The graphics of a joystick: one thumb picture per pushable state, placed
// so that its centre travels between the margins, x from the left and y from
// the bottom. Only the thumb is drawn and hit, so the area around it shows
// and takes the clicks of what lies below; it always reports itself
// transparent. The thumb's box (by default its normal picture's size) is
// what is hit; a picture larger than its box hangs over the box's top and
// left. The state and the bindings are not owned and outlive the graphics.
// GUI thread only.
class CImageJoystickGraphics : public Graphics::C2DGraphicsBase
{
public:
    static constexpr int kStateCount = 5;

    CImageJoystickGraphics(CPushableWidgetState& state, const Controls::IParamViewer& x,
                           const Controls::IParamViewer& y);
    ~CImageJoystickGraphics() override;
    CImageJoystickGraphics(const CImageJoystickGraphics&) = delete;
    CImageJoystickGraphics& operator=(const CImageJoystickGraphics&) = delete;

    // The picture of a state; an index outside the five states is ignored.
    void SetImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                       std::uint8_t alpha);

    void SetHMargin(std::int32_t margin);
    void SetVMargin(std::int32_t margin);
    std::int32_t GetHMargin() const { return m_hMargin; }
    std::int32_t GetVMargin() const { return m_vMargin; }
    Core::IEventProvider& GetMarginsChangedEvent() { return m_marginsChanged; }
    // -1 in a coordinate takes the normal picture's width or height.
    void SetThumbSize(const Core::C2DPoint& size) { m_thumbSize = size; }
    // The thumb's centre within its box; -1 in a coordinate takes half the box.
    void SetThumbCenter(const Core::C2DPoint& centre) { m_thumbCenter = centre; }
    Core::C2DSize GetThumbBox() const;
    Core::C2DPoint GetThumbCenter() const;

    // The thumb box's top-left corner for the current positions.
    Core::C2DPoint ComputeThumbPosition() const;
    // Redraws the thumb where it was and where it is now.
    void UpdateThumb();

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override { return true; }

private:
    Core::C2DSize GetNormalImageSize() const;
    // Where the current state's picture is drawn for a thumb box at `box`.
    Core::C2DPoint ImageOrigin(const Core::C2DPoint& box) const;
    // The box and the picture drawn for it, which may hang over the box.
    Core::C2DRectangle ThumbArea(const Core::C2DPoint& box) const;
    int StateIndex() const;
    void OnStateChanged() { RequestRedraw(); }

    Core::C2DPoint m_lastPosition;
    Core::C2DPoint m_thumbCenter{-1, -1};
    Graphics::CDynamicImageCatalog m_thumbImages;
    CPushableWidgetState& m_state;
    const Controls::IParamViewer& m_x;
    const Controls::IParamViewer& m_y;
    std::int32_t m_hMargin = 0;
    std::int32_t m_vMargin = 0;
    Core::TCommand<CImageJoystickGraphics> m_positionCommand;
    Core::TCommand<CImageJoystickGraphics> m_stateCommand;
    Core::CEventProvider m_marginsChanged;
    double m_opacity = 1.0;
    Core::C2DPoint m_thumbSize{-1, -1};
};

} // namespace Orvex::DataModel::GUIWidgets
