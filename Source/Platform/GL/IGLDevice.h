#pragma once

#include "Platform/GL/GLPixelFormat.h"

#include <memory>
#include <string>

namespace Platform::GL
{

class IGLContext;

// A GL driver: chooses formats and makes contexts. Its contexts may outlive
// it.
class IGLDevice
{
public:
    virtual ~IGLDevice() = default;

    // The closest format the driver has to the request; false only when it
    // offers none at all.
    virtual bool ChooseFormat(const GLPixelFormat& request, GLPixelFormat& chosen) = 0;
    // A format with at least the request's sizes and sample count; false
    // when the driver has none (`chosen` is left as it was).
    virtual bool ChooseMultisampleFormat(const GLPixelFormat& request, GLPixelFormat& chosen) = 0;
    // A context over an off-screen drawable of the given size in a format
    // the device chose; null on failure (a size below 1 among them).
    virtual std::unique_ptr<IGLContext> CreateOffscreenContext(const GLPixelFormat& format, int width,
                                                               int height) = 0;
    // The extension names of the context current on the calling thread,
    // separated by blanks; empty when none is current.
    virtual std::string GetExtensions() = 0;
};

// Whether a blank-separated extension list names `extension` exactly.
bool HasExtension(const std::string& extensions, const char* extension);

} // namespace Platform::GL
