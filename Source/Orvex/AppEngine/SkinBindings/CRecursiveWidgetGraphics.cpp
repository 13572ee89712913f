/*
 * Forwards graphics calls to a widget through two routes. Drawing, hit tests and opacity go to a
 * drawer that is looked up again on each call, while size, size events and transparency go
 * straight to the widget. Without a drawer, drawing does nothing and hit tests and SetOpacity
 * answer false.
 */
#include "Orvex/AppEngine/SkinBindings/CRecursiveWidgetGraphics.h"

#include "Orvex/Containers/IIterator.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/IWidget.h"

#include <memory>

namespace Orvex::AppEngine
{

CRecursiveWidgetGraphics::CRecursiveWidgetGraphics(GUI::IWidget& widget) : m_widget(widget)
{
}

Graphics::I2DDrawer* CRecursiveWidgetGraphics::Drawer() const
{
    // The widget's own drawer interface is preferred; the recursive drawer of its base class is
    // the fallback.
    if (auto* drawer = dynamic_cast<Graphics::I2DDrawer*>(&m_widget))
        return drawer;
    auto* base = dynamic_cast<GUI::CWidgetBase*>(&m_widget);
    return base != nullptr ? &base->GetRecursiveDrawer() : nullptr;
}

void CRecursiveWidgetGraphics::Draw(Graphics::IDrawSurface& surface)
{
    if (Graphics::I2DDrawer* drawer = Drawer())
        drawer->Draw(surface);
}

bool CRecursiveWidgetGraphics::HitTest(const Core::C2DPoint& point)
{
    Graphics::I2DDrawer* drawer = Drawer();
    return drawer != nullptr && drawer->HitTest(point);
}

bool CRecursiveWidgetGraphics::SetOpacity(double opacity)
{
    bool hasChild = false;
    // Adapters are not made just to be counted.
    if (std::unique_ptr<Containers::IIterator<GUI::IWidget>> children{m_widget.CreateChildIterator(false)})
    {
        // One step is enough, since only the presence of a first child matters. A null iterator
        // counts as no children.
        children->First();
        hasChild = !children->IsDone();
    }
    const float own = m_widget.GetOpacity();
    Graphics::I2DDrawer* drawer = Drawer();
    if (drawer == nullptr)
        return false;
    if (hasChild)
        return drawer->SetOpacity(1.0);
    // With an opacity of 0.5 and a widget at 0.8, the drawer gets 0.4.
    drawer->SetOpacity(opacity * own);
    return false;
}

Core::C2DSize CRecursiveWidgetGraphics::GetSize() const
{
    return m_widget.GetSize();
}

Core::IEventProvider& CRecursiveWidgetGraphics::GetSizeChangedEvent() const
{
    return m_widget.GetSizeChangedEvent();
}

void CRecursiveWidgetGraphics::SetSize(const Core::C2DSize& size)
{
    m_widget.SetSize(size);
}

bool CRecursiveWidgetGraphics::IsTransparent()
{
    return m_widget.IsTransparent();
}

} // namespace Orvex::AppEngine
