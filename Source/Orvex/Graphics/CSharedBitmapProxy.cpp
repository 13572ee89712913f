/*
 * Counts the users of one target bitmap separately from the target's own count. Proxies made by
 * Clone point to one heap record, and picture calls pass through it to the target. The last proxy
 * to go deletes the record, and the record deletes the target.
 */
#include "Orvex/Graphics/CSharedBitmapProxy.h"

#include "Orvex/System/CMTEventProvider.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Graphics
{

struct CSharedBitmapProxy::Record
{
    explicit Record(ISharedBitmap* bitmap) : target(bitmap) {}
    // Gives up the single target reference that all proxies of this record share.
    ~Record() { delete target; }
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    Orvex::System::CMTEventProvider changed;
    ISharedBitmap* target;
    // Starts at 1 for the proxy that creates the record, so the public constructor adds nothing.
    std::atomic<std::int32_t> count{1};
};

CSharedBitmapProxy::CSharedBitmapProxy(ISharedBitmap* target) : m_record(new Record(target)) {}

CSharedBitmapProxy::CSharedBitmapProxy(Record* record) : m_record(record)
{
    // The proxy being cloned holds its own count, so the record cannot vanish here. Counting comes
    // before notifying, so listeners already find the new count.
    m_record->count.fetch_add(1, std::memory_order_acq_rel);
    m_record->changed.Notify();
}

CSharedBitmapProxy::~CSharedBitmapProxy()
{
    // fetch_sub returns the value before the subtraction: with two proxies it yields 2, and 1 is
    // left. Exactly one proxy can arrive at 0.
    const std::int32_t left = m_record->count.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left > 0)
    {
        m_record->changed.Notify();
        return;
    }
    delete m_record;
}

NativeBitmap CSharedBitmapProxy::GetNativeHandle() const
{
    return m_record->target->GetNativeHandle();
}

Orvex::Core::C2DSize CSharedBitmapProxy::GetSize() const
{
    return m_record->target->GetSize();
}

int CSharedBitmapProxy::GetBitsPerPixel() const
{
    return m_record->target->GetBitsPerPixel();
}

std::uint8_t* CSharedBitmapProxy::GetBits() const
{
    return m_record->target->GetBits();
}

IDrawSurface* CSharedBitmapProxy::CreateDrawSurface() const
{
    return m_record->target->CreateDrawSurface();
}

void CSharedBitmapProxy::Clear()
{
    m_record->target->Clear();
}

ISharedImage* CSharedBitmapProxy::CreateImage() const
{
    return m_record->target->CreateImage();
}

IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess() const
{
    return m_record->target->CreatePixelAccess();
}

ISharedBitmap* CSharedBitmapProxy::Clone() const
{
    return new CSharedBitmapProxy(m_record);
}

int CSharedBitmapProxy::GetReferenceCount() const
{
    return m_record->count.load(std::memory_order_acquire);
}

} // namespace Orvex::Graphics
