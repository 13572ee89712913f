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

COpenGLWidgetBase::COpenGLWidgetBase(bool multisampleWanted) : m_multisampleWanted(multisampleWanted) {}

COpenGLWidgetBase::~COpenGLWidgetBase()
{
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
        ResizeGL();
        InitializeGL();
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
    case W::WM_SIZE:
        CWidget::OnNativeEvent(event);
        MakeCurrent();
        ResizeGL();
        ReleaseCurrent();
        return;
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
    W::PaintInfo paint;
    const bool painting = system.BeginPaint(GetNativeHandle(), paint);
    if (MakeCurrent())
    {
        PaintGL();
        const Core::C2DSize size = GetSize();
        PaintOverlay(Core::C2DRectangle(0, 0, size.width, size.height));
        m_context->SwapBuffers();
    }
    ReleaseCurrent();
    if (painting)
        system.EndPaint(GetNativeHandle(), paint);
    else
        system.ValidateRect(GetNativeHandle(), nullptr);
    event.SetResult(0);
}

void COpenGLWidgetBase::HandleDestroy(INativeEvent& event)
{
    MakeCurrent();
    ReleaseGL();
    ReleaseCurrent();
    m_context.reset();
    CWidget::OnNativeEvent(event);
}

} // namespace Orvex::GUI::OpenGL
