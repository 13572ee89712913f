/*
 * Passes drawing, hit tests, sizes and transparency on to the graphics of a custom widget. Each
 * call asks the widget for its graphics again, so nothing is cached and a missing widget or
 * missing graphics has a fixed answer.
 */
#include "Orvex/AppEngine/SkinUI/CCustomWidgetGraphics.h"

#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "Orvex/Graphics/SurfaceDCDrawing.h"

#include <algorithm>

namespace Orvex::AppEngine
{

namespace
{

ICustomWidgetGraphics* GraphicsOf(ICustomWidget* widget)
{
    return widget != nullptr ? widget->GetGraphics() : nullptr;
}

} // namespace

CCustomWidgetGraphics::CCustomWidgetGraphics(ICustomWidget* widget) : m_widget(widget)
{
    // Goes to the base class directly, so the widget is not told its own size back.
    if (const ICustomWidgetGraphics* graphics = GraphicsOf(widget))
        C2DGraphicsBase::SetSize(Core::C2DSize(std::max(0, graphics->GetWidth()), std::max(0, graphics->GetHeight())));
}

void CCustomWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (ICustomWidgetGraphics* graphics = GraphicsOf(m_widget))
        Graphics::DrawThroughSurfaceDC(surface, [graphics](Graphics::NativeDC dc) { graphics->Draw(dc); });
}

bool CCustomWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    ICustomWidgetGraphics* graphics = GraphicsOf(m_widget);
    return graphics != nullptr && graphics->HitTest(point.x, point.y);
}

void CCustomWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    // The widget gets clamped values while the base keeps the size as given: for -5 by 20 the
    // widget is told 0 by 20.
    if (ICustomWidgetGraphics* graphics = GraphicsOf(m_widget))
    {
        graphics->SetWidth(std::max(0, size.width));
        graphics->SetHeight(std::max(0, size.height));
    }
    C2DGraphicsBase::SetSize(size);
}

bool CCustomWidgetGraphics::IsTransparent()
{
    ICustomWidgetGraphics* graphics = GraphicsOf(m_widget);
    return graphics == nullptr || graphics->IsTransparent();
}

} // namespace Orvex::AppEngine
