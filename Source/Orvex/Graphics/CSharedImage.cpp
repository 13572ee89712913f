/*
 * Makes copies of an image cheap: a clone is a new object on the same counted record, whose count
 * is reported back.
 */
#include "Orvex/Graphics/CSharedImage.h"

#include "Orvex/Graphics/SharedNativeHandle.h"

namespace Orvex::Graphics
{

CSharedImage::CSharedImage(SharedNativeHandle* record) : CImage(record) {}

CSharedImage::CSharedImage(NativeBitmap handle) : CImage(handle) {}

ISharedImage* CSharedImage::Clone() const
{
    return new CSharedImage(m_record);
}

int CSharedImage::GetReferenceCount() const
{
    return m_record->GetReferenceCount();
}

} // namespace Orvex::Graphics
