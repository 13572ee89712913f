#pragma once

#include "Orvex/Graphics/IOffscreen.h"

namespace Orvex::Graphics
{

struct SharedNativeHandle;

// A buffer holding its native bitmap in a counted record, which bitmaps may
// share; the last reference deletes it.
class COffscreen : public IOffscreen
{
public:
    COffscreen();
    COffscreen(const COffscreen&) = delete;
    COffscreen& operator=(const COffscreen&) = delete;
    ~COffscreen() override;

    NativeBitmap GetNativeBitmap() const override;
    Orvex::Core::C2DSize GetSize() const override;
    IDrawSurface* CreateDrawSurface(IDrawSurface* reference) override;

    // Holds the handle in a new owned record, releasing the current one.
    void SetNativeBitmap(NativeBitmap bitmap);

private:
    SharedNativeHandle* m_record;
};

} // namespace Orvex::Graphics
