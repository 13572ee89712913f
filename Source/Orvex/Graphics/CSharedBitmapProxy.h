#pragma once

#include "Orvex/Graphics/ISharedBitmap.h"

namespace Orvex::Graphics
{

// A skin's own counted view of a picture that the process-wide cache holds:
// clones share one record holding one reference of the target, so a skin
// counts and drops its references without touching other skins'. Every
// bitmap operation goes to the target. Clones may be made and deleted on
// any thread.
class CSharedBitmapProxy : public virtual ISharedBitmap
{
public:
    // Takes over the target reference; count 1.
    explicit CSharedBitmapProxy(ISharedBitmap* target);
    CSharedBitmapProxy(const CSharedBitmapProxy&) = delete;
    CSharedBitmapProxy& operator=(const CSharedBitmapProxy&) = delete;
    ~CSharedBitmapProxy() override;

    NativeBitmap GetNativeHandle() const override;
    Orvex::Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    std::uint8_t* GetBits() const override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    ISharedImage* CreateImage() const override;
    IRGBPixelAccess* CreatePixelAccess() const override;
    ISharedBitmap* Clone() const override;
    int GetReferenceCount() const override;

private:
    struct Record;
    explicit CSharedBitmapProxy(Record* record);

    Record* m_record;
};

} // namespace Orvex::Graphics
