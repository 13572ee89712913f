/*
 * Shows a tree of light widgets in an OpenGL view. Each paint draws the tree with cairo into an
 * image kept between paints, uploads it to one texture and draws that as a quad over the whole
 * view. Size and enabled state pass both ways: native events set them on the root, and the root's
 * change events set them on the view. The texture lives from InitializeGL to ReleaseGL; a paint
 * without it only clears the view.
 */
#include "Orvex/Graphics/GUI/OpenGL/CGLLightWidgetAdapter.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/IEnableEvent.h"
#include "Orvex/GUI/ISizeEvent.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <cairo.h>

namespace Orvex::GUI::OpenGL
{

// A null root is replaced by a new graphics widget, which is held with 1 whatever `owned` says.
// Only a given root with `owned` false is held with 0.
CGLLightWidgetAdapter::CGLLightWidgetAdapter(ILightWidget* root, bool owned)
    : COpenGLWidgetBase(true),
      CWidgetEventsTarget(&CWidgetBase::GetEventsTarget()),
      m_root(root != nullptr ? root : new LightWidgets::CGraphicsLightWidget(nullptr, true),
             root != nullptr && !owned ? 0 : 1),
      m_inputManager(*this, m_mouseTarget),
      m_mouseTarget(*m_root.Get(), *this, m_inputManager),
      m_keyboardTarget(m_inputManager),
      m_sizeCommand(this, &CGLLightWidgetAdapter::OnRootSizeChanged),
      m_enableCommand(this, &CGLLightWidgetAdapter::OnRootEnabledChanged)
{
    ILightWidget& tree = *m_root.Get();
    tree.SetHost(this, &m_inputManager);
    tree.GetEnabledChangedEvent().Connect(m_enableCommand);
    tree.GetGraphics().GetSizeChangedEvent().Connect(m_sizeCommand);
    // The events connected above report only later changes, so the root's present size and enabled
    // state are copied to the view once here.
    SetSize(tree.GetGraphics().GetSize());
    SetEnabled(tree.IsEnabled());
}

CGLLightWidgetAdapter::~CGLLightWidgetAdapter()
{
    // The texture goes with the window's context, while ReleaseGL is still
    // this class's.
    if (HasNativeHandle())
        DestroyNative();
    FreeImage();
    ILightWidget& tree = *m_root.Get();
    // A root that is not owned can outlive this object, so its events must let go of the commands,
    // which are members here.
    tree.GetGraphics().GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    tree.GetEnabledChangedEvent().DisconnectAll(&m_enableCommand);
    tree.SetParent(nullptr, true, nullptr);
}

bool CGLLightWidgetAdapter::HitTestNative(const Core::C2DPoint& point)
{
    // A point over no light widget is not a hit, even when the view as a whole is mouse sensitive.
    return IsMouseSensitive() && CLightWidgetAdapter::FindLightWidgetAt(*m_root.Get(), point) != nullptr;
}

bool CGLLightWidgetAdapter::IsMouseSensitive() const
{
    return COpenGLWidgetBase::IsMouseSensitive() || CLightWidgetAdapter::AnyMouseSensitive(*m_root.Get());
}

void CGLLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_root.Get()->SetMouseSensitive(sensitive);
    COpenGLWidgetBase::SetMouseSensitive(sensitive);
}

void CGLLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_root.Get()->SetCursor(cursor);
}

const ICursor* CGLLightWidgetAdapter::GetCursor() const
{
    // The setter stores the cursor on the root, but the one in effect is that of the widget under
    // the mouse, so the two can differ. With nothing hovered there is none.
    const ILightWidget* hovered = m_mouseTarget.GetHoveredWidget();
    return hovered != nullptr ? hovered->GetCursor() : nullptr;
}

void CGLLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    // Capture, focus and hover are dropped before the event goes on, so no input state points at a
    // light widget once the window is gone.
    m_inputManager.SetMouseCapture(nullptr);
    m_inputManager.SetFocusWidget(nullptr);
    m_mouseTarget.SetHoveredWidget(nullptr);
    CWidgetEventsTarget::OnDestroy(event);
}

void CGLLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    m_root.Get()->GetGraphics().SetSize(event.GetSize());
    CWidgetEventsTarget::OnSize(event);
}

void CGLLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_root.Get()->SetEnabled(event.IsEnabled());
    CWidgetEventsTarget::OnEnable(event);
}

void CGLLightWidgetAdapter::OnRootSizeChanged()
{
    SetSize(m_root.Get()->GetGraphics().GetSize());
}

void CGLLightWidgetAdapter::OnRootEnabledChanged()
{
    SetEnabled(m_root.Get()->IsEnabled());
}

void CGLLightWidgetAdapter::InitializeGL()
{
    const GLCalls& gl = CurrentGLCalls();
    // A repeated call replaces the earlier texture, so at most one is kept.
    if (m_texture != 0)
        gl.DeleteTextures(1, &m_texture);
    m_texture = 0;
    gl.GenTextures(1, &m_texture);
    gl.BindTexture(GL_TEXTURE_2D, m_texture);
    // The image maps onto the view pixel for pixel.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

void CGLLightWidgetAdapter::ResizeGL()
{
    const Core::C2DSize size = GetSize();
    CurrentGLCalls().Viewport(0, 0, size.width, size.height);
}

void CGLLightWidgetAdapter::ReleaseGL()
{
    // Zero marks that there is no texture, which makes a second call do nothing.
    if (m_texture == 0)
        return;
    CurrentGLCalls().DeleteTextures(1, &m_texture);
    m_texture = 0;
}

void CGLLightWidgetAdapter::FreeImage()
{
    if (m_image != nullptr)
        cairo_surface_destroy(m_image);
    m_image = nullptr;
}

bool CGLLightWidgetAdapter::DrawRootImage(int width, int height)
{
    if (width < 1 || height < 1)
        return false;
    // The image is made anew only when the size changes; otherwise the last paint's image is used
    // again.
    if (m_image == nullptr || cairo_image_surface_get_width(m_image) != width ||
        cairo_image_surface_get_height(m_image) != height)
    {
        FreeImage();
        m_image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    }
    // Cairo reports a failed creation through the surface's status, not by a null pointer. Freeing
    // the image also resets the pointer, so the next paint tries again.
    if (cairo_surface_status(m_image) != CAIRO_STATUS_SUCCESS)
    {
        FreeImage();
        return false;
    }
    cairo_t* context = cairo_create(m_image);
    // The image still holds the last paint. Without clearing it to transparent, translucent
    // widgets would grow denser with each repaint.
    cairo_set_operator(context, CAIRO_OPERATOR_CLEAR);
    cairo_paint(context);
    cairo_set_operator(context, CAIRO_OPERATOR_OVER);
    {
        Graphics::CairoDrawSurface surface(context);
        // This gives up the reference from cairo_create. The drawing below relies on the surface
        // object holding one of its own, which ends with this block.
        cairo_destroy(context);
        m_root.Get()->GetRecursiveGraphics().Draw(surface);
    }
    // Cairo must finish pending drawing before the upload reads the pixels directly.
    cairo_surface_flush(m_image);
    return true;
}

void CGLLightWidgetAdapter::PaintOverlay(const Core::C2DRectangle&)
{
    const GLCalls& gl = CurrentGLCalls();
    gl.Clear(GL_COLOR_BUFFER_BIT);
    const Core::C2DSize size = m_root.Get()->GetGraphics().GetSize();
    if (m_texture == 0 || !DrawRootImage(size.width, size.height))
        return;

    gl.BindTexture(GL_TEXTURE_2D, m_texture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length is counted in pixels and the stride in bytes: a stride of 400 gives 100
    // pixels.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, cairo_image_surface_get_stride(m_image) / 4);
    // Cairo's ARGB32 words lie in memory as B, G, R, A.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.width, size.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                  cairo_image_surface_get_data(m_image));
    // The row length is context state. Back at 0, later uploads take their own width as the row
    // length again.
    gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);

    // With both matrices at identity, the corners from -1 to 1 span the whole viewport whatever
    // its size.
    gl.MatrixMode(GL_PROJECTION);
    gl.LoadIdentity();
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.Disable(GL_DEPTH_TEST);
    gl.Enable(GL_TEXTURE_2D);
    // The texture's colour and alpha are taken as they are, without being multiplied by the
    // current colour.
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.Enable(GL_BLEND);
    // The pixels are premultiplied.
    gl.BlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    // The image's first row is the view's top.
    gl.Begin(GL_QUADS);
    gl.TexCoord2f(0.0f, 0.0f);
    gl.Vertex2f(-1.0f, 1.0f);
    gl.TexCoord2f(1.0f, 0.0f);
    gl.Vertex2f(1.0f, 1.0f);
    gl.TexCoord2f(1.0f, 1.0f);
    gl.Vertex2f(1.0f, -1.0f);
    gl.TexCoord2f(0.0f, 1.0f);
    gl.Vertex2f(-1.0f, -1.0f);
    gl.End();
    gl.Disable(GL_TEXTURE_2D);
    gl.BindTexture(GL_TEXTURE_2D, 0);
}

} // namespace Orvex::GUI::OpenGL
