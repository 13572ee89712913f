/*
 * Declares an image that can be cloned without its own record: clones are built on the counted
 * record of the image they come from.
 */
#pragma once

#include "Orvex/Graphics/CImage.h"
#include "Orvex/Graphics/ISharedImage.h"

namespace Orvex::Graphics
{

class CSharedImage : public CImage, public virtual ISharedImage
{
public:
    explicit CSharedImage(SharedNativeHandle* record);
    explicit CSharedImage(NativeBitmap handle);
    ~CSharedImage() override = default;

    ISharedImage* Clone() const override;
    int GetReferenceCount() const override;
};

} // namespace Orvex::Graphics
