/*
 * Implements the counting behind the script handles and the choice of surface to draw on. A
 * wrapper starts with a count of one for its creator and deletes itself, with what it owns, when
 * the last reference goes. The surface is chosen anew on each Surface() call, so a script may keep
 * a context past its render.
 */
#include "Orvex/AngelScriptEngine/GraphicsAPI/GraphicsScriptObjects.h"

#include "Orvex/AngelScriptEngine/GraphicsAPI/InertDrawSurface.h"
#include "Orvex/Graphics/CurrentDrawSurface.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/Graphics/IGradientDrawPattern.h"

namespace Orvex::AngelScriptEngine
{

void BitmapWrapper::Release()
{
    if (--m_refCount == 0)
        delete this;
}

BitmapWrapper::~BitmapWrapper()
{
    delete m_bitmap;
}

DrawSurfaceWrapper* DrawSurfaceWrapper::BorrowCurrent()
{
    auto* wrapper = new DrawSurfaceWrapper();
    wrapper->m_surface = Graphics::GetCurrentDrawSurface();
    // Surface() compares this number later, as the raw pointer alone cannot show that its render
    // has ended.
    wrapper->m_activation = Graphics::GetCurrentDrawSurfaceActivation();
    return wrapper;
}

DrawSurfaceWrapper* DrawSurfaceWrapper::Own(Graphics::IDrawSurface* surface, BitmapWrapper* bitmap)
{
    auto* wrapper = new DrawSurfaceWrapper();
    wrapper->m_surface = surface;
    wrapper->m_owned = true;
    wrapper->m_bitmap = bitmap;
    if (bitmap)
        bitmap->AddRef();
    return wrapper;
}

void DrawSurfaceWrapper::Release()
{
    if (--m_refCount == 0)
        delete this;
}

DrawSurfaceWrapper::~DrawSurfaceWrapper()
{
    if (m_owned)
        delete m_surface;
    // The surface first: it draws into the bitmap's pixels.
    if (m_bitmap)
        m_bitmap->Release();
}

Graphics::IDrawSurface& DrawSurfaceWrapper::Surface() const
{
    // An owned surface lives as long as the wrapper and needs no activation check.
    if (m_surface && (m_owned || Graphics::IsDrawSurfaceActivationLive(m_activation)))
        return *m_surface;
    return InertDrawSurface::Instance();
}

// Both members point at one object, so the destructor deletes it once, through m_pattern.
DrawPatternWrapper::DrawPatternWrapper(Graphics::IGradientDrawPattern* gradient)
    : m_pattern(gradient), m_gradient(gradient)
{
}

void DrawPatternWrapper::Release()
{
    if (--m_refCount == 0)
        delete this;
}

DrawPatternWrapper::~DrawPatternWrapper()
{
    delete m_pattern;
}

} // namespace Orvex::AngelScriptEngine
