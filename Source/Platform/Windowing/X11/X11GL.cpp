// The X11 back end's GL: GLX contexts on a window's X id, in a frame-buffer
// configuration whose visual the window was made with. Compiled on its own:
// GLX's header needs Xlib's Bool and None, which the back end's other files
// withdraw.
#include <GL/gl.h>
#include <GL/glx.h>

#include "Platform/GL/IGLContext.h"
#include "Platform/GL/IGLDevice.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include <vector>

namespace Platform::Windowing::X11
{

namespace
{

// Lists the default screen's configurations that can draw RGBA to a window and that X itself can
// render to; empty when GLX offers none. A configuration's place in this list is the id of its
// GLPixelFormat, so Formats and ConfigOf must both go through here: with other attributes in one
// of them, an id would name another configuration.
std::vector<GLXFBConfig> GLXWindowConfigs(::Display* display)
{
    // Attribute pairs ended by 0. Double buffering is not named, so configurations with and
    // without it come back, and the format matching decides between them.
    const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_WINDOW_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT, GLX_X_RENDERABLE,
                              True, 0};
    int count = 0;
    GLXFBConfig* list = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
    std::vector<GLXFBConfig> configs;
    if (list)
    {
        // GLX allocates the array and leaves it to the caller to free. The handles in it outlive
        // it, so copying them out is enough.
        configs.assign(list, list + count);
        XFree(list);
    }
    return configs;
}

// Reads one configuration into the platform's own terms. The id is not read from GLX: the caller
// passes the configuration's place in the GLXWindowConfigs list.
GL::GLPixelFormat DescribeGLXConfig(::Display* display, GLXFBConfig config, int id)
{
    auto read = [&](int attribute) {
        int value = 0;
        glXGetFBConfigAttrib(display, config, attribute, &value);
        return value;
    };
    GL::GLPixelFormat format;
    // For RGBA this counts alpha too: four channels of 8 bits give colorBits 32 beside alphaBits
    // 8.
    format.colorBits = read(GLX_BUFFER_SIZE);
    format.alphaBits = read(GLX_ALPHA_SIZE);
    format.depthBits = read(GLX_DEPTH_SIZE);
    format.stencilBits = read(GLX_STENCIL_SIZE);
    format.samples = read(GLX_SAMPLES);
    format.doubleBuffer = read(GLX_DOUBLEBUFFER) != 0;
    format.id = id;
    return format;
}

// A GLX context tied to the one drawable it draws to: a window that belongs to the window layer,
// or a pbuffer that goes with the context. Width and height are those given at creation; nothing
// here follows a later resize of the window.
class GLXDrawableContext final : public GL::IGLContext
{
public:
    GLXDrawableContext(::Display* display, GLXDrawable drawable, bool ownsDrawable, GLXContext context,
                       const GL::GLPixelFormat& format, int width, int height)
        : m_display(display), m_drawable(drawable), m_ownsDrawable(ownsDrawable), m_context(context),
          m_format(format), m_width(width), m_height(height)
    {
    }

    ~GLXDrawableContext() override
    {
        // GLX puts off the destruction of a context that is still current, so it is released
        // first. This sees the calling thread's current context and no other thread's.
        if (glXGetCurrentContext() == m_context)
            glXMakeContextCurrent(m_display, 0, 0, nullptr);
        glXDestroyContext(m_display, m_context);
        if (m_ownsDrawable)
            glXDestroyPbuffer(m_display, m_drawable);
        // Gone on the server before the window layer destroys the window.
        XSync(m_display, False);
    }

    bool MakeCurrent() override
    {
        return glXMakeContextCurrent(m_display, m_drawable, m_drawable, m_context) == True;
    }

    // Leaves the calling thread without a context, even when the current one is not this one.
    void ReleaseCurrent() override { glXMakeContextCurrent(m_display, 0, 0, nullptr); }

    bool SwapBuffers() override
    {
        // glFinish acts on whatever context is current, so presenting is refused unless that is
        // this one.
        if (glXGetCurrentContext() != m_context)
            return false;
        // A pbuffer is never on screen, so there is nothing to present: it is enough to wait until
        // the drawing is complete.
        if (m_ownsDrawable)
            glFinish();
        else
            glXSwapBuffers(m_display, m_drawable);
        // Drawing requests reach the server before the window layer goes on.
        XFlush(m_display);
        return true;
    }

    const GL::GLPixelFormat& GetFormat() const override { return m_format; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    ::Display* m_display;
    GLXDrawable m_drawable;
    // True for a pbuffer, which the destructor then destroys; false for a window.
    bool m_ownsDrawable;
    GLXContext m_context;
    GL::GLPixelFormat m_format;
    int m_width;
    int m_height;
};

// Offers the configurations as pixel formats and makes contexts from them. It keeps nothing but
// the connection: the list is fetched anew for each question, and format.id alone links a
// described format to its configuration.
class GLXDevice final : public GL::IGLDevice
{
public:
    explicit GLXDevice(::Display* display) : m_display(display) {}

    bool ChooseFormat(const GL::GLPixelFormat& request, GL::GLPixelFormat& chosen) override
    {
        return GL::ChooseClosestFormat(request, Formats(), chosen);
    }

    bool ChooseMultisampleFormat(const GL::GLPixelFormat& request, GL::GLPixelFormat& chosen) override
    {
        return GL::ChooseSufficientFormat(request, Formats(), chosen);
    }

    std::unique_ptr<GL::IGLContext> CreateOffscreenContext(const GL::GLPixelFormat& format, int width,
                                                           int height) override
    {
        GLXFBConfig config = nullptr;
        // The size and the id are checked before the server is asked for anything.
        if (width < 1 || height < 1 || !ConfigOf(format, config))
            return nullptr;
        const int attributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, 0};
        const GLXPbuffer pbuffer = glXCreatePbuffer(m_display, config, attributes);
        if (!pbuffer)
            return nullptr;
        // MakeContext takes the pbuffer over: it destroys it when no context can be made, and
        // otherwise the context does at its end.
        return MakeContext(pbuffer, true, config, format, width, height);
    }

    std::string GetExtensions() override
    {
        // glGetString answers for the current context, so without one there is nothing to ask.
        if (!glXGetCurrentContext())
            return {};
        const GLubyte* extensions = glGetString(GL_EXTENSIONS);
        return extensions ? reinterpret_cast<const char*>(extensions) : std::string();
    }

    // Goes back from a format to its configuration by the id alone; the other fields are not
    // compared. With 40 configurations the ids 0 to 39 are found, while -1 and 40 give false and
    // leave `config` as it was.
    bool ConfigOf(const GL::GLPixelFormat& format, GLXFBConfig& config)
    {
        const std::vector<GLXFBConfig> configs = GLXWindowConfigs(m_display);
        if (format.id < 0 || static_cast<std::size_t>(format.id) >= configs.size())
            return false;
        config = configs[static_cast<std::size_t>(format.id)];
        return true;
    }

    std::unique_ptr<GL::IGLContext> MakeContext(GLXDrawable drawable, bool owns, GLXFBConfig config,
                                                const GL::GLPixelFormat& format, int width, int height)
    {
        // The null share list means the context shares no textures or lists with another; True
        // asks for direct rendering.
        const GLXContext context = glXCreateNewContext(m_display, config, GLX_RGBA_TYPE, nullptr, True);
        if (!context)
        {
            if (owns)
                glXDestroyPbuffer(m_display, drawable);
            return nullptr;
        }
        // The format is described again from the configuration, so GetFormat tells what the
        // context really has and not what the caller filled in. Only the id is carried over.
        return std::make_unique<GLXDrawableContext>(m_display, drawable, owns, context,
                                                    DescribeGLXConfig(m_display, config, format.id), width, height);
    }

    ::Display* XDisplay() const { return m_display; }

private:
    std::vector<GL::GLPixelFormat> Formats()
    {
        const std::vector<GLXFBConfig> configs = GLXWindowConfigs(m_display);
        std::vector<GL::GLPixelFormat> formats;
        for (std::size_t index = 0; index < configs.size(); ++index)
            formats.push_back(DescribeGLXConfig(m_display, configs[index], static_cast<int>(index)));
        return formats;
    }

    ::Display* m_display;
};

// Joins the window layer to GLX. The order matters: PrepareWindowFormat comes before the window is
// created, as an X window's visual is fixed from then on, and CreateWindowContext comes after it
// with the same format.
class X11WindowGL final : public GL::IWindowGL
{
public:
    // GLX talks to the server on a connection of its own: libGLX takes the
    // display lock of every connection it served when the process ends,
    // and the back end's reader thread may hold its connection's for good.
    // Window ids and visuals are the server's, valid on any connection. The
    // connection is kept for the process, as the back end's is: closing it
    // at exit would talk to a server that may be gone.
    X11WindowGL()
    {
        // With another back end, or none, the device stays null, and the methods below then give
        // null or do nothing.
        auto* backend = dynamic_cast<X11Backend*>(WindowSystem::Instance().Backend());
        if (!backend)
            return;
        m_display = XOpenDisplay(DisplayString(backend->Connection().Display()));
        int errorBase = 0;
        int eventBase = 0;
        if (m_display && glXQueryExtension(m_display, &errorBase, &eventBase))
        {
            // Set together with the device, so a check of m_device also covers m_backend.
            m_backend = backend;
            m_device = std::make_unique<GLXDevice>(m_display);
        }
    }

    GL::IGLDevice* Device() override { return m_device.get(); }

    void PrepareWindowFormat(const GL::GLPixelFormat& format) override
    {
        GLXFBConfig config = nullptr;
        if (!m_device || !m_device->ConfigOf(format, config))
            return;
        // A GLX context can only be bound to a window whose visual fits its configuration, so the
        // id is left with the back end for the next child window.
        if (XVisualInfo* visual = glXGetVisualFromFBConfig(m_device->XDisplay(), config))
        {
            X11Backend::SetNextChildVisual(visual->visualid);
            XFree(visual);
        }
    }

    std::unique_ptr<GL::IGLContext> CreateWindowContext(WindowHandle window, const GL::GLPixelFormat& format) override
    {
        GLXFBConfig config = nullptr;
        Rect client;
        if (!m_device || !m_device->ConfigOf(format, config) ||
            !WindowSystem::Instance().GetClientRect(window, client))
            return nullptr;
        const unsigned long xid = m_backend->NativeWindow(window);
        if (xid == 0)
            return nullptr;
        // GLX takes a plain X window id as a drawable. It is passed as not owned, so the context
        // never destroys the window.
        return m_device->MakeContext(xid, false, config, format, client.Width(), client.Height());
    }

private:
    X11Backend* m_backend = nullptr;
    ::Display* m_display = nullptr;
    std::unique_ptr<GLXDevice> m_device;
};

std::unique_ptr<GL::IWindowGL> MakeX11WindowGL()
{
    return std::make_unique<X11WindowGL>();
}

} // namespace

// Referenced by the back end, so linking the back end brings its GL hook.
extern const bool g_x11WindowGLRegistered = (GL::RegisterWindowGL("x11", &MakeX11WindowGL), true);

} // namespace Platform::Windowing::X11
