// The headless back end's GL: a window's context renders into an EGL pbuffer
// of the window's client size, and its swap copies the frame into the
// window's image, where captures see it.
#include "Platform/GL/EGLDevice.h"
#include "Platform/GL/FrameReadback.h"
#include "Platform/GL/IGLContext.h"
#include "Platform/GL/WindowGL.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Platform::Windowing
{

namespace
{

// Passes its calls on to the pbuffer, with two additions: MakeCurrent first fits the pbuffer to
// the client area, and SwapBuffers copies the finished frame out after the pbuffer's own swap. If
// the window is resized between the two, the frame still has the old size and is cut to what fits.
class HeadlessWindowGLContext final : public GL::IGLContext
{
public:
    HeadlessWindowGLContext(WindowHandle window, std::unique_ptr<GL::IGLContext> pbuffer)
        : m_window(window), m_pbuffer(std::move(pbuffer))
    {
    }

    // The pbuffer follows the window's client size, so a resized window
    // shows all of its frame.
    bool MakeCurrent() override
    {
        Rect client;
        // An empty client area is skipped, so the pbuffer keeps its last size.
        if (WindowSystem::Instance().GetClientRect(m_window, client) && client.Width() > 0 && client.Height() > 0)
            m_pbuffer->Resize(client.Width(), client.Height());
        return m_pbuffer->MakeCurrent();
    }
    void ReleaseCurrent() override { m_pbuffer->ReleaseCurrent(); }

    bool SwapBuffers() override
    {
        if (!m_pbuffer->SwapBuffers())
            return false;
        // The size comes from the pbuffer, not the window, because it is the rendered frame that
        // is read back.
        const int width = m_pbuffer->GetWidth();
        const int height = m_pbuffer->GetHeight();
        m_frame.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        GL::ReadFramePixels(width, height, m_frame.data());
        IWindowBackend* backend = WindowSystem::Instance().Backend();
        Rect client;
        if (!backend || !WindowSystem::Instance().GetClientRect(m_window, client))
            return false;
        const RectList region{client};
        auto* image = static_cast<cairo_surface_t*>(backend->BeginPaint(m_window, region));
        if (image && cairo_image_surface_get_format(image) == CAIRO_FORMAT_ARGB32)
        {
            // Cairo's pending drawing has to be finished before its memory is written directly,
            // and the surface marked dirty afterwards.
            cairo_surface_flush(image);
            unsigned char* data = cairo_image_surface_get_data(image);
            const int stride = cairo_image_surface_get_stride(image);
            const int rows = std::min(height, cairo_image_surface_get_height(image));
            const int columns = std::min(width, cairo_image_surface_get_width(image));
            // GL's rows run bottom-up; the window is opaque.
            for (int y = 0; y < rows; ++y)
            {
                // With a frame 300 rows high, window row 0 reads frame row 299. Counting from the
                // frame's height keeps the picture anchored at the top when the image is shorter.
                const std::uint32_t* from = m_frame.data() + static_cast<std::size_t>(height - 1 - y) * width;
                auto* to = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
                // Forces alpha to full: 0x00204060 is stored as 0xFF204060.
                for (int x = 0; x < columns; ++x)
                    to[x] = from[x] | 0xFF000000u;
            }
            cairo_surface_mark_dirty(image);
        }
        // Runs even when no image came back, so each BeginPaint has its EndPaint.
        backend->EndPaint(m_window, region);
        return image != nullptr;
    }

    const GL::GLPixelFormat& GetFormat() const override { return m_pbuffer->GetFormat(); }
    int GetWidth() const override { return m_pbuffer->GetWidth(); }
    int GetHeight() const override { return m_pbuffer->GetHeight(); }
    // A size set here lasts until the next MakeCurrent, which fits the pbuffer to a non-empty
    // client area again.
    bool Resize(int width, int height) override { return m_pbuffer->Resize(width, height); }

private:
    WindowHandle m_window;
    std::unique_ptr<GL::IGLContext> m_pbuffer;
    // The last frame read back, bottom row first. Keeping it between swaps reuses its memory.
    std::vector<std::uint32_t> m_frame;
};

// Opens one EGL device for all window contexts. The device may be null, and then no window context
// can be made.
class HeadlessWindowGL final : public GL::IWindowGL
{
public:
    HeadlessWindowGL() : m_device(GL::EGLDevice::Open()) {}

    GL::IGLDevice* Device() override { return m_device.get(); }

    std::unique_ptr<GL::IGLContext> CreateWindowContext(WindowHandle window, const GL::GLPixelFormat& format) override
    {
        Rect client;
        if (!m_device || !WindowSystem::Instance().GetClientRect(window, client))
            return nullptr;
        std::unique_ptr<GL::IGLContext> pbuffer =
            m_device->CreateOffscreenContext(format, client.Width(), client.Height());
        if (!pbuffer)
            return nullptr;
        return std::make_unique<HeadlessWindowGLContext>(window, std::move(pbuffer));
    }

private:
    std::unique_ptr<GL::EGLDevice> m_device;
};

// Registered as a function under the name HeadlessBackend reports, so registering does not open
// the device; calling this does.
std::unique_ptr<GL::IWindowGL> MakeHeadlessWindowGL()
{
    return std::make_unique<HeadlessWindowGL>();
}

} // namespace

// Referenced by the back end, so linking the back end brings its GL hook.
extern const bool g_headlessWindowGLRegistered = (GL::RegisterWindowGL("headless", &MakeHeadlessWindowGL), true);

} // namespace Platform::Windowing
