#pragma once

#include "Orvex/Graphics/IConstSVGImage.h"

typedef struct _RsvgHandle RsvgHandle;
typedef struct _cairo cairo_t;

namespace Orvex::Graphics
{

// One document parsed by librsvg (ParseSVGText, ParseSVGFile make them).
class CSVGImage : public IConstSVGImage
{
public:
    // Takes over the handle's reference.
    explicit CSVGImage(RsvgHandle* handle);
    CSVGImage(const CSVGImage&) = delete;
    CSVGImage& operator=(const CSVGImage&) = delete;
    ~CSVGImage() override;

    double GetWidth() const override { return m_width; }
    double GetHeight() const override { return m_height; }
    void Draw(IDrawSurface& surface) const override;
    // Renders into (0, 0, width, height) of the context's user space.
    void Render(cairo_t* context) const;

private:
    RsvgHandle* m_handle;
    double m_width = 0;
    double m_height = 0;
};

} // namespace Orvex::Graphics
