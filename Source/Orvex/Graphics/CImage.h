#pragma once

#include "Orvex/Graphics/IImage.h"

namespace Orvex::Graphics
{

struct SharedNativeHandle;

// An image over a counted native-bitmap record; it keeps the handle alive.
class CImage : public virtual IImage
{
public:
    explicit CImage(NativeBitmap handle);
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;
    ~CImage() override;

    NativeBitmap GetNativeHandle() const override;
    Orvex::Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    explicit CImage(SharedNativeHandle* record);

    SharedNativeHandle* m_record;
};

} // namespace Orvex::Graphics
