#pragma once

#include "Orvex/Graphics/IBitmap.h"

namespace Orvex::Graphics
{

struct SharedNativeHandle;

// A bitmap over a native bitmap handle held in a counted record (possibly
// around a null handle). Destruction releases the record.
class CBitmap : public virtual IBitmap
{
public:
    // A new owned record around the handle.
    explicit CBitmap(NativeBitmap handle);
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;
    ~CBitmap() override;

    NativeBitmap GetNativeHandle() const override;
    Orvex::Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    std::uint8_t* GetBits() const override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    ISharedImage* CreateImage() const override;
    IRGBPixelAccess* CreatePixelAccess() const override;

    // Replaces the record with a new owned one around the handle; objects
    // that shared the old record keep it.
    virtual void Attach(NativeBitmap handle);

    SharedNativeHandle* GetRecord() const { return m_record; }

protected:
    // Shares the record (one more reference).
    explicit CBitmap(SharedNativeHandle* record);

    SharedNativeHandle* m_record;
};

} // namespace Orvex::Graphics
