/*
 * Forwards graphics calls to an exchangeable inner object and repeats its redraw and size
 * notifications through the wrapper's own events, so listeners stay connected across a swap.
 * SetInnerGraphics moves the two relays from the old object to the new one, and the destructor
 * takes them off the last. The inner object must therefore still be alive when it is replaced or
 * the wrapper is destroyed.
 */
#include "Orvex/AppEngine/SkinHost/GraphicsWrapper.h"

namespace Orvex::AppEngine
{

GraphicsWrapper::GraphicsWrapper()
    : m_redrawRelay(this, &GraphicsWrapper::OnInnerRedraw), m_sizeRelay(this, &GraphicsWrapper::OnInnerSizeChanged)
{
}

GraphicsWrapper::~GraphicsWrapper()
{
    Disconnect();
}

void GraphicsWrapper::Disconnect()
{
    if (m_inner == nullptr)
        return;
    m_inner->GetRedrawEvent().DisconnectAll(&m_redrawRelay);
    m_inner->GetSizeChangedEvent().DisconnectAll(&m_sizeRelay);
}

Graphics::I2DGraphics* GraphicsWrapper::SetInnerGraphics(Graphics::I2DGraphics* graphics)
{
    // Must come before m_inner changes, since Disconnect finds the events to leave through it.
    Disconnect();
    Graphics::I2DGraphics* previous = m_inner;
    m_inner = graphics;
    if (m_inner != nullptr)
    {
        m_inner->GetRedrawEvent().Connect(m_redrawRelay);
        m_inner->GetSizeChangedEvent().Connect(m_sizeRelay);
    }
    return previous;
}

void GraphicsWrapper::OnInnerRedraw(const Core::C2DRectangle& rectangle)
{
    m_redrawEvent.Notify(rectangle);
}

void GraphicsWrapper::OnInnerSizeChanged()
{
    m_sizeChangedEvent.Notify();
}

bool GraphicsWrapper::IsTransparent()
{
    // With no inner object nothing is painted, so whatever lies behind has to show through.
    return m_inner == nullptr || m_inner->IsTransparent();
}

void GraphicsWrapper::Draw(Graphics::IDrawSurface& surface)
{
    if (m_inner != nullptr)
        m_inner->Draw(surface);
}

bool GraphicsWrapper::HitTest(const Core::C2DPoint& point)
{
    return m_inner != nullptr && m_inner->HitTest(point);
}

bool GraphicsWrapper::SetOpacity(double opacity)
{
    // Reports success without an inner object, but the value is not kept for one set later.
    return m_inner == nullptr || m_inner->SetOpacity(opacity);
}

Core::C2DSize GraphicsWrapper::GetSize() const
{
    return m_inner != nullptr ? m_inner->GetSize() : Core::C2DSize(0, 0);
}

void GraphicsWrapper::SetSize(const Core::C2DSize& size)
{
    if (m_inner != nullptr)
        m_inner->SetSize(size);
}

} // namespace Orvex::AppEngine
