#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Graphics/I2DDrawer.h"
#include "Platform/Raster/RasterHandles.h"
#include "Platform/Windowing/WindowHandle.h"

#include <memory>

namespace Orvex::Graphics
{
class IBitmap;
class IDrawSurface;
} // namespace Orvex::Graphics

namespace Orvex::GUI
{
class CWidgetBase;

// Paints a native widget into a device context with its opacity: directly
// when opaque (or when the widget applies its opacity itself), else through
// an offscreen bitmap blended at the opacity. The bitmap survives from paint
// to paint while the size holds and goes once the widget is opaque again.
class CWidgetDrawer
{
public:
    explicit CWidgetDrawer(CWidgetBase& widget);
    virtual ~CWidgetDrawer();
    CWidgetDrawer(const CWidgetDrawer&) = delete;
    CWidgetDrawer& operator=(const CWidgetDrawer&) = delete;

    virtual void Draw(Platform::Raster::DCHandle dc);
    // The point in the widget's client coordinates; the window's hit test
    // decides (nowhere, transparent and error are misses).
    virtual bool HitTest(const Core::C2DPoint& point);

    bool HasOffscreenBitmap() const { return m_bitmap != nullptr; }
    // The alpha the opacity turns into (0 to 255).
    static int AlphaOf(float opacity);

private:
    void OnOpacityChanged();

    CWidgetBase& m_widget;
    std::unique_ptr<Graphics::IBitmap> m_bitmap;
    Core::TCommand<CWidgetDrawer> m_opacityCommand;
    bool m_connected = false;
};

// Draws a native widget and its visible child windows onto a surface, bottom
// of the z-order first, windows that the framework did not make through
// their own printing: a window tree captured as a picture.
class CRecursiveWidgetDrawer final : public Graphics::I2DDrawer
{
public:
    explicit CRecursiveWidgetDrawer(CWidgetBase& widget) : m_widget(widget) {}

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    // The opacity is never applied here.
    bool SetOpacity(double) override { return false; }

    static void DrawWindowTree(Platform::Windowing::WindowHandle window, Graphics::IDrawSurface& surface);
    static void PrintWindowToSurface(Platform::Windowing::WindowHandle window, Graphics::IDrawSurface& surface);

private:
    CWidgetBase& m_widget;
};

} // namespace Orvex::GUI
