#pragma once

#include "Orvex/Graphics/IImage.h"

namespace Orvex::Graphics
{

// An image whose native handle is counted, like ISharedBitmap.
class ISharedImage : public virtual IImage
{
public:
    virtual ISharedImage* Clone() const = 0;
    virtual int GetReferenceCount() const = 0;
    ~ISharedImage() override = default;
};

} // namespace Orvex::Graphics
