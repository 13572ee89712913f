#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidgetBase.h"

#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::OpenGL
{

namespace W = Platform::Windowing;
namespace PGL = Platform::GL;

namespace
{

std::string GLText(GLenum name)
{
    const GLubyte* text = CurrentGLCalls().GetString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

// Taken before a hook runs: a hook may close the top-level window, which
// destroys this widget's window and its context (and may delete the widget),
// so nothing of the widget is touched after it before asking Survived().
class COpenGLWidgetBase::CHookWatch final
{
public:
    explicit CHookWatch(const COpenGLWidgetBase& widget)
        : m_widget(widget), m_alive(widget.m_alive), m_window(widget.GetNativeHandle()),
          m_context(widget.m_context.get())
    {
    }
    // The widget, its window and the context it had before the hook are
    // all still there.
    bool Survived() const
    {
        return *m_alive && m_context != nullptr && m_widget.m_context.get() == m_context &&
               m_widget.GetNativeHandle() == m_window;
    }
    // Only the widget object still exists.
    bool WidgetLives() const { return *m_alive; }

private:
    const COpenGLWidgetBase& m_widget;
    std::shared_ptr<const bool> m_alive;
    W::WindowHandle m_window;
    PGL::IGLContext* m_context;
};

COpenGLWidgetBase::COpenGLWidgetBase(bool multisampleWanted)
    : m_alive(std::make_shared<bool>(true)), m_multisampleWanted(multisampleWanted)
{
}

COpenGLWidgetBase::~COpenGLWidgetBase()
{
    *m_alive = false;
    // The derived widget is gone by now: its window goes with the base's
    // hooks, which do nothing. Widgets that hold GL objects destroy their
    // window in their own destructor.
    if (HasNativeHandle())
        DestroyNative();
    m_context.reset();
}

void COpenGLWidgetBase::SetWindowGL(PGL::IWindowGL* windowGL)
{
    m_windowGL = windowGL;
}

PGL::IWindowGL* COpenGLWidgetBase::WindowGL() const
{
    return m_windowGL != nullptr ? m_windowGL : PGL::GetWindowGL();
}

bool COpenGLWidgetBase::MakeCurrent()
{
    return m_context && m_context->MakeCurrent();
}

void COpenGLWidgetBase::ReleaseCurrent()
{
    if (m_context)
        m_context->ReleaseCurrent();
}

bool COpenGLWidgetBase::CreateWindowAndContext(IWidget& parent)
{
    PGL::IWindowGL* windowGL = WindowGL();
    PGL::IGLDevice* device = windowGL != nullptr ? windowGL->Device() : nullptr;
    if (!m_formatChosen && device != nullptr)
        m_formatChosen = device->ChooseFormat(PGL::PlainFormatRequest(), m_format);
    if (windowGL != nullptr && m_formatChosen)
        windowGL->PrepareWindowFormat(m_format);
    constexpr std::uint32_t kOwnDC = 0x20;
    if (!CreateChild(parent, true, false, kOwnDC))
        return false;
    // A driver that refuses leaves the window without a context: it stays
    // empty, and the hooks' GL calls reach no context.
    if (windowGL != nullptr && m_formatChosen)
        m_context = windowGL->CreateWindowContext(GetNativeHandle(), m_format);
    return true;
}

bool COpenGLWidgetBase::CreateAsChild(IWidget& parent)
{
    m_formatChosen = false;
    m_format = PGL::GLPixelFormat();
    bool created = CreateWindowAndContext(parent);
    if (!created)
        return false;
    const bool current = MakeCurrent();
    if (current)
    {
        m_vendor = GLText(GL_VENDOR);
        m_renderer = GLText(GL_RENDERER);
        m_version = GLText(GL_VERSION);
        if (m_multisampleWanted)
            TryMultisampleUpgrade(parent, created);
    }
    if (created && m_context && (current || MakeCurrent()))
    {
        // The window's size reached WM_SIZE before its context existed.
        const CHookWatch watch(*this);
        ResizeGL();
        if (!watch.Survived())
            return watch.WidgetLives() && HasNativeHandle();
        InitializeGL();
        if (!watch.Survived())
            return watch.WidgetLives() && HasNativeHandle();
    }
    ReleaseCurrent();
    return created;
}

void COpenGLWidgetBase::TryMultisampleUpgrade(IWidget& parent, bool& created)
{
    PGL::IWindowGL* windowGL = WindowGL();
    PGL::IGLDevice* device = windowGL != nullptr ? windowGL->Device() : nullptr;
    if (device == nullptr || !PGL::HasExtension(device->GetExtensions(), "GL_ARB_multisample"))
        return;
    for (const int samples : {4, 2})
    {
        PGL::GLPixelFormat chosen;
        if (!device->ChooseMultisampleFormat(PGL::MultisampleFormatRequest(samples), chosen))
            continue;
        // A window's format is set once in its life: the new format needs
        // a new window.
        ReleaseCurrent();
        m_context.reset();
        DestroyNative();
        m_format = chosen;
        m_formatChosen = true;
        created = CreateWindowAndContext(parent) && m_context != nullptr;
        if (!created)
        {
            m_context.reset();
            if (HasNativeHandle())
                DestroyNative();
            return;
        }
        MakeCurrent();
        return;
    }
}

bool COpenGLWidgetBase::BeginGL()
{
    return MakeCurrent();
}

void COpenGLWidgetBase::EndGL()
{
    ReleaseCurrent();
}

void COpenGLWidgetBase::OnNativeEvent(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case W::WM_SIZE: {
        CWidget::OnNativeEvent(event);
        const CHookWatch watch(*this);
        MakeCurrent();
        ResizeGL();
        // A context destroyed by the hook was released with its window.
        if (watch.Survived())
            ReleaseCurrent();
        return;
    }
    case W::WM_PAINT:
        HandlePaint(event);
        return;
    case W::WM_DESTROY:
        HandleDestroy(event);
        return;
    default:
        CWidget::OnNativeEvent(event);
        return;
    }
}

void COpenGLWidgetBase::HandlePaint(INativeEvent& event)
{
    W::WindowSystem& system = W::WindowSystem::Instance();
    const W::WindowHandle window = GetNativeHandle();
    W::PaintInfo paint;
    const bool painting = system.BeginPaint(window, paint);
    bool survived = true;
    if (MakeCurrent())
    {
        const CHookWatch watch(*this);
        PaintGL();
        if (watch.Survived())
        {
            const Core::C2DSize size = GetSize();
            PaintOverlay(Core::C2DRectangle(0, 0, size.width, size.height));
        }
        // A hook that closed the window took the context with it, released
        // first: nothing is left to show or to release.
        survived = watch.Survived();
        if (survived)
            m_context->SwapBuffers();
    }
    if (survived)
        ReleaseCurrent();
    if (painting)
        system.EndPaint(window, paint);
    else
        system.ValidateRect(window, nullptr);
    event.SetResult(0);
}

void COpenGLWidgetBase::HandleDestroy(INativeEvent& event)
{
    const CHookWatch watch(*this);
    MakeCurrent();
    ReleaseGL();
    if (!watch.WidgetLives())
        return;
    ReleaseCurrent();
    m_context.reset();
    CWidget::OnNativeEvent(event);
}

} // namespace Orvex::GUI::OpenGL
