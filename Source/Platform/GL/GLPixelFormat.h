#pragma once

#include <vector>

namespace Platform::GL
{

// What a GL view asks for and what the driver answers: bit depths of the
// colour (alpha included), alpha, depth and stencil buffers, double
// buffering and the sample count (0: no multisampling). `id` names the
// driver's configuration in an answer (-1 in a request).
struct GLPixelFormat
{
    int colorBits = 0;
    int alphaBits = 0;
    int depthBits = 0;
    int stencilBits = 0;
    int samples = 0;
    bool doubleBuffer = false;
    int id = -1;
};

// The plain request of a GL view: double-buffered RGBA, colour 32, depth 32.
GLPixelFormat PlainFormatRequest();

// The multisample request: colour 24, alpha 8, depth 16, no stencil, double
// buffered, `samples` samples.
GLPixelFormat MultisampleFormatRequest(int samples);

// How far an offered format is from a request; 0 for an exact match. Colour
// counts most, then multisampling, depth, alpha, stencil and buffering.
int FormatDistance(const GLPixelFormat& request, const GLPixelFormat& offered);

// The offered format closest to the request; false when none is offered.
bool ChooseClosestFormat(const GLPixelFormat& request, const std::vector<GLPixelFormat>& offered,
                         GLPixelFormat& chosen);

// The closest offered multisample format with at least the request's sizes
// and sample count and its buffering; false (`chosen` unchanged) when none.
bool ChooseSufficientFormat(const GLPixelFormat& request, const std::vector<GLPixelFormat>& offered,
                            GLPixelFormat& chosen);

} // namespace Platform::GL
