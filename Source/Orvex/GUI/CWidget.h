#pragma once

#include "Orvex/GUI/CNativeInputTargets.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/IChildCreate.h"
#include "Orvex/GUI/ICreatableWidget.h"
#include "Platform/Raster/RasterHandles.h"

#include <memory>

namespace Orvex::Graphics
{
class I2DGraphics;
class IBitmap;
class IOffscreen;
} // namespace Orvex::Graphics

namespace Orvex::GUI
{

class IWindow;

// The framework's widget that owns one native child window: its own window
// classes, mouse and key messages routed to a mouse and a keyboard target
// (by default the window's own procedure), keys nobody takes passed up to
// the parent window, painting through a graphics object with an optional
// back buffer that renders only what was invalidated, the parent's
// background under transparent widgets, and a hit test that lets clicks fall
// through transparent parts. GUI thread only.
class CWidget : public CWidgetBase, public virtual ICreatableWidget, public IChildCreate
{
public:
    // Back buffer kinds of SetBufferMode.
    static constexpr int kNoBuffer = 0;
    static constexpr int kOffscreenBuffer = 1;
    static constexpr int kDIBBuffer = 2;

    CWidget();
    ~CWidget() override;

    // Makes the native window with the framework's own class (destroying the
    // current one first). True when a window was made.
    bool CreateChild(IWidget& parent, bool clipChildren, bool doubleClicks, std::uint32_t classStyle);
    // The same with a given class (a control), parent optional.
    bool CreateNativeControl(std::uint32_t exStyle, const char* className, const char* text, std::uint32_t style,
                             IWidget* parent);

    // Makes the widget's own window inside the parent; what kind of window is
    // the derived widget's choice (none here).
    bool Create(IWidget& parent) override;
    // Makes the window inside the host of the anchor (a light widget), whose
    // position the widget's own then counts from. False without a host.
    virtual bool CreateInLightWidget(IWidgetBase& anchor);
    // Makes the window inside the top-level window and becomes its content
    // (not owned), so the window's client area follows the widget's size.
    // False, and no content change, when no window was made.
    bool CreateInWindow(IWindow& window);

    // IChildCreate: the window is made inside the parent widget; an object
    // that is a top-level window takes the widget as its content.
    bool AddChildCreatable(ICreatableWidget& parent) override;
    bool AddChildWidget(IWidget& parent) override;
    bool AddChildObject(IObject& parent) override;

    // Null: the widget draws through its window's own printing.
    virtual Graphics::I2DGraphics* GetGraphics() { return nullptr; }
    virtual IMouseTarget& GetMouseTarget() { return m_mouseTarget; }
    virtual IKeyboardTarget& GetKeyboardTarget() { return m_keyboardTarget; }
    // Whether the point (client coordinates) takes the mouse.
    virtual bool HitTestNative(const Core::C2DPoint& point);
    virtual void OnCaptureLost() {}

    void SetBufferMode(int mode);
    int GetBufferMode() const { return m_bufferMode; }
    // Whether part of the buffer waits to be rendered again, and its bounds.
    bool HasPendingArea() const { return m_pending != nullptr; }
    Core::C2DRectangle GetPendingBounds() const;
    // The window's own image counts when it serves as the buffer.
    bool HasBuffer() const { return m_dib != nullptr || m_offscreen != nullptr || m_windowImage; }

    // CWidgetBase
    void PrintTo(Platform::Raster::DCHandle dc) override;
    void DrawOn(Graphics::IDrawSurface& surface) override;
    bool DrawsOpacity() const override;

    // Interfaces
    bool IsTransparent() const override;
    void InvalidateRect(const Core::C2DRectangle& rectangle, bool allChildren) override;
    void SetSize(const Core::C2DSize& size) override;
    void SetPaintOnErase(bool paintOnErase) override { m_paintOnErase = paintOnErase; }

    // Paints the widget into the context over what lies below it: the
    // parent and the siblings under a transparent widget first.
    void PaintWithBackground(Platform::Raster::DCHandle dc);

protected:
    void OnNativeEvent(INativeEvent& event) override;

private:
    // As PaintWithBackground, the parent's picture first when the widget
    // lets it through.
    void PaintOverParent(Platform::Raster::DCHandle dc, bool seeThrough);

    static Platform::Windowing::LResult ChildClassProcedure(Platform::Windowing::WindowHandle window,
                                                            Platform::Windowing::MessageId id,
                                                            Platform::Windowing::WParam wParam,
                                                            Platform::Windowing::LParam lParam);
    void DrawGraphics(Graphics::IDrawSurface& surface);
    void HandleKeyDown(INativeEvent& event);
    void HandleKeyUp(INativeEvent& event);
    void HandleMouse(INativeEvent& event);
    void EnterCheck(const IMouseEvent& event);
    void PressHandling();
    void ReleaseCheck();
    void HandleMove(INativeEvent& event);
    void HandleSize(INativeEvent& event);
    void StoreLastRectangle();
    void Paint();
    void PaintOnErase(INativeEvent& event);
    // Paints with background, clipped to the region in logical units.
    void PaintInRegion(Platform::Raster::DCHandle dc, Platform::Raster::RegionHandle region);
    // Renders the pending part of the update area into the buffer's context
    // and takes it off the pending area.
    void PaintPendingPart(Platform::Raster::DCHandle buffer, Platform::Raster::RegionHandle update);
    void DropPendingRegion();
    void FreeBuffers();
    // kDIBBuffer on a back end that keeps the window's image: that image,
    // made opaque, is the buffer, drawn into in place.
    bool UseWindowImage(Platform::Windowing::WindowHandle window);
    void ReleaseWindowImage();

    int m_bufferMode = kNoBuffer;
    std::unique_ptr<Graphics::IBitmap> m_dib;
    std::unique_ptr<Graphics::IOffscreen> m_offscreen;
    bool m_windowImage = false;
    Platform::Raster::RegionHandle m_pending = nullptr;
    bool m_releasingCapture = false;
    CNativeMouseTarget m_mouseTarget;
    CNativeKeyboardTarget m_keyboardTarget;
    Core::C2DRectangle m_lastRect;
    bool m_paintOnErase = false;
    bool m_rightDown = false;
    bool m_leftDown = false;
    bool m_middleDown = false;
};

} // namespace Orvex::GUI
