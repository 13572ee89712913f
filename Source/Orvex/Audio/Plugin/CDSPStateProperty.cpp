/*
 * Carries a filter's internal state to and from a property value by way of the streams that the
 * value exposes through GetObject. SetValue reads the value's stream into the filter, and Refresh
 * writes the filter's state into the held value. Both finish the exchange inside a lock scope and
 * notify after it closes, so a listener may call back without meeting a lock still held here.
 */
#include "Orvex/Audio/Plugin/CDSPStateProperty.h"

#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Plugin/CDSPStatePropertyValue.h"
#include "Orvex/Core/ILock.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::Plugin
{

namespace
{
// Holds an optional lock for one scope.
class CLockScope
{
public:
    explicit CLockScope(Core::ILock* lock) : m_lock(lock)
    {
        if (m_lock != nullptr)
            m_lock->Lock();
    }
    ~CLockScope()
    {
        if (m_lock != nullptr)
            m_lock->Unlock();
    }
    CLockScope(const CLockScope&) = delete;
    CLockScope& operator=(const CLockScope&) = delete;

private:
    Core::ILock* m_lock;
};
} // namespace

CDSPStateProperty::CDSPStateProperty(DSP::IFilter* filter, Core::ILock* lock) : m_filter(filter), m_lock(lock)
{
    // The value starts as the filter's state: pushing the fresh empty value
    // into the filter would wipe what it already holds.
    CCaptureCustomProperty::SetValue(CDSPStatePropertyValue());
    Refresh();
}

CDSPStateProperty::~CDSPStateProperty() = default;

Serialization::ISerializable* CDSPStateProperty::GetInternalState() const
{
    return m_filter != nullptr ? m_filter->GetInternalState() : nullptr;
}

// The filter is updated first, then the value is stored. A value that offers no read stream, or a
// filter without internal state, skips the first step, but the property still takes the value.
void CDSPStateProperty::SetValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    {
        const CLockScope scope(m_lock);
        Serialization::ISerializable* state = GetInternalState();
        const auto* stream =
            static_cast<const Serialization::IReadDataStream*>(value.GetObject(CDSPStatePropertyValue::kReadStreamKey));
        if (state != nullptr && stream != nullptr)
            state->DeSerializeFrom(*stream);
    }
    CCaptureCustomProperty::SetValue(value);
}

void CDSPStateProperty::Refresh()
{
    {
        const CLockScope scope(m_lock);
        Serialization::ISerializable* state = GetInternalState();
        // The held value is the property's own clone.
        auto* held = const_cast<DataModel::Objects::IDynamicPropertyValue*>(GetHolder().GetPointer());
        auto* stream = held != nullptr ? static_cast<Serialization::IWriteDataStream*>(
                                             held->GetObject(CDSPStatePropertyValue::kWriteStreamKey))
                                       : nullptr;
        // If either side is missing the held value stays as it was, yet the event below still
        // fires.
        if (state != nullptr && stream != nullptr)
        {
            // Values the filter no longer writes must not linger.
            if (auto* document = dynamic_cast<CDSPStatePropertyValue*>(held))
                document->GetDocument().Clear();
            state->SerializeTo(*stream);
        }
    }
    GetHolder().GetEventProvider().Notify();
}

} // namespace Orvex::Audio::Plugin
