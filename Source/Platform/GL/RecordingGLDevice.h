#pragma once

#include "Platform/GL/IGLDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace Platform::GL
{

// A GL driver that draws nothing and writes down every call, for tests of
// what GL users ask in which order. Its behaviour is set through `Driver()`;
// contexts share the record with the device and may outlive it. One thread.
class RecordingGLDevice final : public IGLDevice
{
public:
    struct Record
    {
        // What the driver has and does.
        std::string extensions = "GL_ARB_multisample";
        std::vector<int> sampleCounts;        // multisample formats offered
        int creationsAllowed = -1;            // creations that succeed before the rest fail (-1: all)
        bool failMakeCurrent = false;
        // What was asked, one line per call ("MakeCurrent 1", "Swap 1", ...).
        std::vector<std::string> calls;
        int contextsMade = 0;
        int liveContexts = 0;
        int currentContext = 0; // the number of the current context, 0 for none
    };

    RecordingGLDevice();
    ~RecordingGLDevice() override;

    Record& Driver() { return *m_record; }

    bool ChooseFormat(const GLPixelFormat& request, GLPixelFormat& chosen) override;
    bool ChooseMultisampleFormat(const GLPixelFormat& request, GLPixelFormat& chosen) override;
    std::unique_ptr<IGLContext> CreateOffscreenContext(const GLPixelFormat& format, int width, int height) override;
    std::string GetExtensions() override;

private:
    std::shared_ptr<Record> m_record;
};

} // namespace Platform::GL
