/*
 * Makes desktop GL contexts that draw into EGL pbuffers on Mesa's surfaceless platform. Open takes
 * the process-wide display, set up on first use, and hands it to a new device. The device lists
 * the display's matching configurations afresh when it chooses a format, and a format's id is its
 * index in that list. CreateOffscreenContext turns the id back into a configuration, makes the
 * pbuffer and then the context, and gives both to an EGLOffscreenContext, which owns them from
 * then on.
 */
#include "Platform/GL/EGLDevice.h"

#include "Platform/GL/IGLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <mutex>
#include <vector>

namespace Platform::GL
{

namespace
{

// The process's surfaceless display, initialised once and never terminated:
// EGL hands every caller the same display, so terminating it for one user
// would end every other user's contexts (and Mesa's driver frees its
// drawing state only while loaded).
struct EGLDisplayHolder
{
    // Stays EGL_NO_DISPLAY when a step of the set-up fails; `error` then holds the reason.
    EGLDisplay display = EGL_NO_DISPLAY;
    std::string error;
};

// Asks for pbuffer support and desktop GL and sets no minimum sizes, so weighing the depths is
// left to the format choosers. Listing formats and creating contexts must use this same list, or
// the ids would point at other configurations.
const EGLint kEGLOffscreenConfigAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE,
                                                EGL_OPENGL_BIT, EGL_NONE};

GLPixelFormat DescribeEGLConfig(EGLDisplay display, EGLConfig config, int id)
{
    GLPixelFormat format;
    EGLint value = 0;
    // EGL's buffer size is the sum of the red, green, blue and alpha bits: 8 bits of each give
    // colorBits 32 and alphaBits 8.
    eglGetConfigAttrib(display, config, EGL_BUFFER_SIZE, &value);
    format.colorBits = value;
    eglGetConfigAttrib(display, config, EGL_ALPHA_SIZE, &value);
    format.alphaBits = value;
    eglGetConfigAttrib(display, config, EGL_DEPTH_SIZE, &value);
    format.depthBits = value;
    eglGetConfigAttrib(display, config, EGL_STENCIL_SIZE, &value);
    format.stencilBits = value;
    eglGetConfigAttrib(display, config, EGL_SAMPLES, &value);
    format.samples = value;
    // An off-screen context shows its drawing on SwapBuffers like a
    // double-buffered one.
    format.doubleBuffer = true;
    format.id = id;
    return format;
}

// The first call, without a buffer, gets the count; the second fills the array. Empty when EGL
// fails or nothing matches.
std::vector<EGLConfig> OffscreenConfigs(EGLDisplay display)
{
    EGLint count = 0;
    if (!eglChooseConfig(display, kEGLOffscreenConfigAttributes, nullptr, 0, &count) || count <= 0)
        return {};
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    if (!eglChooseConfig(display, kEGLOffscreenConfigAttributes, configs.data(), count, &count))
        return {};
    // The second call writes back how many it really returned, so unfilled entries at the end are
    // cut off.
    configs.resize(static_cast<std::size_t>(count));
    return configs;
}

// The position in the list becomes the id, which relies on EGL giving the same order for the same
// display and attributes.
std::vector<GLPixelFormat> OffscreenFormats(EGLDisplay display)
{
    const std::vector<EGLConfig> configs = OffscreenConfigs(display);
    std::vector<GLPixelFormat> formats;
    for (std::size_t index = 0; index < configs.size(); ++index)
        formats.push_back(DescribeEGLConfig(display, configs[index], static_cast<int>(index)));
    return formats;
}

// Owns the pbuffer and the context, but not the display, which other contexts share.
class EGLOffscreenContext final : public IGLContext
{
public:
    EGLOffscreenContext(EGLDisplay display, EGLConfig config, EGLSurface surface, EGLContext context,
                        const GLPixelFormat& format, int width, int height)
        : m_display(display), m_config(config), m_surface(surface), m_context(context), m_format(format),
          m_width(width), m_height(height)
    {
    }

    // A new pbuffer for the same context; current again if it was.
    bool Resize(int width, int height) override
    {
        // An unchanged size succeeds without a new pbuffer, so the drawing is kept.
        if (width == m_width && height == m_height)
            return true;
        if (width < 1 || height < 1)
            return false;
        // A pbuffer's size is fixed when it is made, hence a new one. It is made before the old
        // one goes, so a failure leaves the context with its old drawable and size.
        const EGLint attributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        const EGLSurface surface = eglCreatePbufferSurface(m_display, m_config, attributes);
        if (surface == EGL_NO_SURFACE)
            return false;
        // Rebinds only where the context is current on this thread; otherwise the next MakeCurrent
        // picks up the new surface.
        if (eglGetCurrentContext() == m_context && eglMakeCurrent(m_display, surface, surface, m_context) != EGL_TRUE)
        {
            eglDestroySurface(m_display, surface);
            return false;
        }
        eglDestroySurface(m_display, m_surface);
        m_surface = surface;
        m_width = width;
        m_height = height;
        return true;
    }

    ~EGLOffscreenContext() override
    {
        const EGLDisplay display = m_display;
        // EGL puts off destroying a context or surface while it is current, so it is released
        // first. Another context current on this thread is left alone.
        if (eglGetCurrentContext() == m_context)
            eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, m_context);
        eglDestroySurface(display, m_surface);
    }

    bool MakeCurrent() override
    {
        return eglMakeCurrent(m_display, m_surface, m_surface, m_context) == EGL_TRUE;
    }

    void ReleaseCurrent() override
    {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

    bool SwapBuffers() override
    {
        if (eglGetCurrentContext() != m_context)
            return false;
        // A pbuffer has no screen to show it, so the swap just waits until the drawing is done.
        glFinish();
        return true;
    }

    const GLPixelFormat& GetFormat() const override { return m_format; }
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }

private:
    EGLDisplay m_display;
    EGLConfig m_config;
    EGLSurface m_surface;
    EGLContext m_context;
    GLPixelFormat m_format;
    int m_width;
    int m_height;
};

} // namespace

namespace
{

const EGLDisplayHolder& SurfacelessDisplay()
{
    static std::once_flag once;
    static EGLDisplayHolder holder;
    // Concurrent first callers wait here until the set-up has ended. A failed set-up returns
    // normally too, so it counts as done and later calls get the same error without another try.
    std::call_once(once, [] {
        // Extensions of EGL itself are queried without a display; the answer is null where EGL
        // does not support that query.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!clientExtensions || !HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
        {
            holder.error = "EGL offers no surfaceless platform";
            return;
        }
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        const EGLDisplay display = getPlatformDisplay
                                       ? getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr)
                                       : EGL_NO_DISPLAY;
        EGLint major = 0;
        EGLint minor = 0;
        if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor))
        {
            holder.error = "no surfaceless EGL display";
            return;
        }
        if (!eglBindAPI(EGL_OPENGL_API) || OffscreenConfigs(display).empty())
        {
            holder.error = "the EGL display offers no desktop GL pbuffer configuration";
            return;
        }
        // Set last, since Open takes a display other than EGL_NO_DISPLAY as the sign that every
        // step above succeeded.
        holder.display = display;
    });
    return holder;
}

} // namespace

std::unique_ptr<EGLDevice> EGLDevice::Open(std::string* error)
{
    const EGLDisplayHolder& holder = SurfacelessDisplay();
    if (holder.display == EGL_NO_DISPLAY)
    {
        if (error)
            *error = holder.error;
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<EGLDevice>(new EGLDevice(holder.display));
}

EGLDevice::EGLDevice(void* display) : m_display(display) {}

EGLDevice::~EGLDevice() = default;

bool EGLDevice::ChooseFormat(const GLPixelFormat& request, GLPixelFormat& chosen)
{
    return ChooseClosestFormat(request, OffscreenFormats(m_display), chosen);
}

bool EGLDevice::ChooseMultisampleFormat(const GLPixelFormat& request, GLPixelFormat& chosen)
{
    return ChooseSufficientFormat(request, OffscreenFormats(m_display), chosen);
}

std::unique_ptr<IGLContext> EGLDevice::CreateOffscreenContext(const GLPixelFormat& format, int width, int height)
{
    if (width < 1 || height < 1)
        return nullptr;
    const EGLDisplay display = m_display;
    const std::vector<EGLConfig> configs = OffscreenConfigs(display);
    // The id must be an index into the list: with 5 configurations 0 to 4 pass, and the -1 of an
    // unanswered request is refused.
    if (format.id < 0 || static_cast<std::size_t>(format.id) >= configs.size())
        return nullptr;
    const EGLConfig config = configs[static_cast<std::size_t>(format.id)];
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    const EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE)
        return nullptr;
    // The API is per thread: a context made on another thread than Open's
    // must still be desktop GL.
    eglBindAPI(EGL_OPENGL_API);
    // EGL_NO_CONTEXT as the share context means that textures and other objects are not shared
    // with other contexts.
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
    {
        // Nothing owns the surface yet, so it has to be freed here.
        eglDestroySurface(display, surface);
        return nullptr;
    }
    return std::make_unique<EGLOffscreenContext>(m_display, config, surface, context,
                                                 DescribeEGLConfig(display, config, format.id), width, height);
}

std::string EGLDevice::GetExtensions()
{
    return CurrentContextExtensions();
}

std::string CurrentContextExtensions()
{
    // glGetString needs a current context, so that is checked first.
    if (eglGetCurrentContext() == EGL_NO_CONTEXT)
        return {};
    const GLubyte* extensions = glGetString(GL_EXTENSIONS);
    // A null answer becomes an empty string, as a std::string must not be built from a null
    // pointer.
    return extensions ? reinterpret_cast<const char*>(extensions) : std::string();
}

} // namespace Platform::GL
