#pragma once

#include "Orvex/Graphics/CBitmap.h"
#include "Orvex/Graphics/ISharedBitmap.h"

namespace Orvex::Graphics
{

// A bitmap sharing its counted record with its clones; clones may be made
// and deleted on any thread.
class CSharedBitmap : public CBitmap, public virtual ISharedBitmap
{
public:
    explicit CSharedBitmap(SharedNativeHandle* record);
    explicit CSharedBitmap(NativeBitmap handle);
    ~CSharedBitmap() override = default;

    ISharedBitmap* Clone() const override;
    int GetReferenceCount() const override;
};

} // namespace Orvex::Graphics
