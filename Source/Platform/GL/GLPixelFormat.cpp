#include "Platform/GL/GLPixelFormat.h"

#include <cstdlib>

namespace Platform::GL
{

GLPixelFormat PlainFormatRequest()
{
    GLPixelFormat request;
    request.colorBits = 32;
    request.depthBits = 32;
    request.doubleBuffer = true;
    return request;
}

GLPixelFormat MultisampleFormatRequest(int samples)
{
    GLPixelFormat request;
    request.colorBits = 24;
    request.alphaBits = 8;
    request.depthBits = 16;
    request.stencilBits = 0;
    request.doubleBuffer = true;
    request.samples = samples;
    return request;
}

int FormatDistance(const GLPixelFormat& request, const GLPixelFormat& offered)
{
    // Weights keep the order of importance whatever the smaller differences
    // add up to (depths stay below 64 bits).
    return std::abs(request.colorBits - offered.colorBits) * 1000000 +
           std::abs(request.depthBits - offered.depthBits) * 10000 +
           std::abs(request.alphaBits - offered.alphaBits) * 100 +
           std::abs(request.stencilBits - offered.stencilBits) * 10 + std::abs(request.samples - offered.samples) +
           (request.doubleBuffer != offered.doubleBuffer ? 1 : 0);
}

} // namespace Platform::GL
