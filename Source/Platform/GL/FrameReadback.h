#pragma once

#include <cstdint>

namespace Platform::GL
{

// Reads the colour buffer of the context current on the calling thread as
// a window's swap shows it: width × height words of BGRA bytes, rows
// bottom-up as GL counts them (pack alignment 4). A multisampled drawable is
// resolved into a plain one first: Mesa reads one sample of each pixel from
// a multisampled pbuffer, where a swap to the screen shows their average.
void ReadFramePixels(int width, int height, std::uint32_t* pixels);

} // namespace Platform::GL
