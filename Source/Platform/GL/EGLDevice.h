#pragma once

#include "Platform/GL/IGLDevice.h"

#include <memory>
#include <string>

namespace Platform::GL
{

// GL through EGL on Mesa's surfaceless platform: off-screen contexts over
// pbuffers, desktop GL in its compatibility profile (the fixed-function
// calls), no display server needed. Any thread.
class EGLDevice final : public IGLDevice
{
public:
    // Null when the platform has no EGL display (no driver, no surfaceless
    // platform), with the reason in `error` when given.
    static std::unique_ptr<EGLDevice> Open(std::string* error = nullptr);

    ~EGLDevice() override;

    bool ChooseFormat(const GLPixelFormat& request, GLPixelFormat& chosen) override;
    bool ChooseMultisampleFormat(const GLPixelFormat& request, GLPixelFormat& chosen) override;
    std::unique_ptr<IGLContext> CreateOffscreenContext(const GLPixelFormat& format, int width, int height) override;
    std::string GetExtensions() override;

private:
    explicit EGLDevice(void* display);

    void* m_display; // the EGLDisplay, kept for the process
};

// The extension string of the current GL context (glGetString), empty when
// none is current. Shared by every device over the system's libGL.
std::string CurrentContextExtensions();

} // namespace Platform::GL
