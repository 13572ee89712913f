/*
 * Builds the two standard format requests and picks the best offer for a request by a weighted
 * distance. ChooseSufficientFormat first drops the offers that fall short, then lets
 * ChooseClosestFormat rank the rest.
 */
#include "Platform/GL/GLPixelFormat.h"

#include <climits>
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
    // add up to (depths stay below 64 bits): colour, then any difference in
    // multisampling, then depth, alpha, stencil and buffering.
    const int samples = std::abs(request.samples - offered.samples);
    // For the plain request (32, 0, 32, 0), an offer of colour 32, alpha 8, depth 24, stencil 8
    // scores 80000 + 800 + 80 = 80880. An otherwise exact offer with 4 samples scores 5000004 and
    // loses to it.
    return std::abs(request.colorBits - offered.colorBits) * 10000000 + (samples != 0 ? 5000000 + samples : 0) +
           std::abs(request.depthBits - offered.depthBits) * 10000 +
           std::abs(request.alphaBits - offered.alphaBits) * 100 +
           std::abs(request.stencilBits - offered.stencilBits) * 10 +
           (request.doubleBuffer != offered.doubleBuffer ? 1 : 0);
}

bool ChooseClosestFormat(const GLPixelFormat& request, const std::vector<GLPixelFormat>& offered,
                         GLPixelFormat& chosen)
{
    int best = INT_MAX;
    for (const GLPixelFormat& format : offered)
    {
        const int distance = FormatDistance(request, format);
        // Strictly less, so the earlier of two equally close offers wins. With an empty list
        // `chosen` is not written.
        if (distance < best)
        {
            best = distance;
            chosen = format;
        }
    }
    return best != INT_MAX;
}

bool ChooseSufficientFormat(const GLPixelFormat& request, const std::vector<GLPixelFormat>& offered,
                            GLPixelFormat& chosen)
{
    std::vector<GLPixelFormat> sufficient;
    for (const GLPixelFormat& format : offered)
    {
        // Sizes may exceed the request, but buffering must match. Even a request for 0 samples
        // needs an offer with at least one.
        if (format.colorBits >= request.colorBits && format.alphaBits >= request.alphaBits &&
            format.depthBits >= request.depthBits && format.stencilBits >= request.stencilBits &&
            format.samples >= request.samples && format.samples > 0 && format.doubleBuffer == request.doubleBuffer)
            sufficient.push_back(format);
    }
    return ChooseClosestFormat(request, sufficient, chosen);
}

} // namespace Platform::GL
