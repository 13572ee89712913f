#pragma once

#include "Orvex/Graphics/IRGBPixelAccess.h"
#include "Orvex/Graphics/NativeHandles.h"

namespace Orvex::Graphics
{

// Pixel access through a memory device context: for depths without a
// direct accessor (1 and 4 bits). Outside the bitmap: black, nothing written.
class CPixelAccess : public IRGBPixelAccess
{
public:
    Orvex::Core::CRGBColor& GetPixel(Orvex::Core::CRGBColor& color, const Orvex::Core::C2DPoint& point) override;
    void SetPixel(const Orvex::Core::C2DPoint& point, const Orvex::Core::CRGBColor& color) override;

protected:
    CPixelAccess() = default;

    // Null when none.
    NativeDC m_dc = nullptr;
    NativeBitmap m_previous = nullptr;
};

class CSysBitmapPixelAccess : public CPixelAccess
{
public:
    // Selects the bitmap into a new memory device context (nothing for null).
    explicit CSysBitmapPixelAccess(NativeBitmap bitmap);
    ~CSysBitmapPixelAccess() override;

    CSysBitmapPixelAccess(const CSysBitmapPixelAccess&) = delete;
    CSysBitmapPixelAccess& operator=(const CSysBitmapPixelAccess&) = delete;
};

} // namespace Orvex::Graphics
