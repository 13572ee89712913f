/*
 * Makes copies of a bitmap cheap: a clone is a new object built on the same counted record, whose
 * count is reported back.
 */
#include "Orvex/Graphics/CSharedBitmap.h"

#include "Orvex/Graphics/SharedNativeHandle.h"

namespace Orvex::Graphics
{

CSharedBitmap::CSharedBitmap(SharedNativeHandle* record) : CBitmap(record) {}

CSharedBitmap::CSharedBitmap(NativeBitmap handle) : CBitmap(handle) {}

ISharedBitmap* CSharedBitmap::Clone() const
{
    return new CSharedBitmap(m_record);
}

int CSharedBitmap::GetReferenceCount() const
{
    return m_record->GetReferenceCount();
}

} // namespace Orvex::Graphics
