/*
 * Keeps a parameter's real and normalized values in step and carries edits between the plug-in and
 * the host. Plug-in edits and gestures pass through Dispatch, which calls the host's handler at
 * once or leaves bits and a value for SendWaiting to deliver later. Values from the host enter
 * through TakeHostValue, which bypasses Dispatch so they are not echoed back. The collection at
 * the end builds one adapter per description and forwards drains and renames to them.
 */
#include "Common/OrvexExt/VST3Plugin/CVST3ParamAdapter.h"

#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"
#include "Orvex/DataModel/Objects/ParamPositionMapping.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace OrvexExt::VST3Plugin
{

namespace Objects = Orvex::DataModel::Objects;

namespace
{

// A NaN equals only a NaN.
bool SameAdapterValue(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

} // namespace

CVST3ParamAdapter::CVST3ParamAdapter(const Objects::IConstParamInfo& info,
                                     const Orvex::Audio::Plugin::IMIDICCSetting* setting, Steinberg::Vst::ParamID id,
                                     CVST3HostLink* link, bool output)
    : m_info(info), m_setting(setting), m_paramID(id), m_link(link), m_output(output)
{
    // Stored directly, so construction neither reaches the host nor raises a change event.
    m_value.store(m_info.GetDefault());
    m_normalized.store(RealToNormalized(m_info.GetDefault()));
}

// The host's normalized value sweeps the parameter's whole range, linearly
// in the parameter's own position mapping (the players agree on this).
double CVST3ParamAdapter::NormalizedToReal(double normalized) const
{
    const Objects::ParamMappingRange range{m_info.GetMin(), m_info.GetMax(), 6};
    return Objects::MapPositionToValue(m_info, range, normalized);
}

double CVST3ParamAdapter::RealToNormalized(double value) const
{
    // Must stay the same range as in NormalizedToReal, or a value would not survive the trip to
    // the host and back.
    const Objects::ParamMappingRange range{m_info.GetMin(), m_info.GetMax(), 6};
    return Objects::MapValueToPosition(m_info, range, value);
}

void CVST3ParamAdapter::SetValue(double value)
{
    if (m_output && m_link != nullptr && m_link->inBlock.load(std::memory_order_relaxed))
    {
        if (m_setting == nullptr || !m_setting->IsAutomationEnabled())
        {
            StoreQuietly(value);
            return;
        }
        // A host that takes no output changes still sees the edit as a gesture.
        if (!m_link->blockHasOutputChanges.load(std::memory_order_relaxed) && !IsCaptured())
            BeginCapture();
    }
    // The exchange returns exactly the value this call replaced, so concurrent writers each judge
    // their own change.
    const double previous = m_value.exchange(value);
    // Setting NaN counts as a change even over a stored NaN.
    const bool changed = !SameAdapterValue(previous, value) || std::isnan(value);
    const double normalized = RealToNormalized(value);
    // Stored before the host and listeners are told, so one that reads back at once finds the new
    // position.
    m_normalized.store(normalized);
    if (changed)
        Dispatch(kWaitValue, normalized);
    if (changed)
        m_valueChanged.Notify();
}

bool CVST3ParamAdapter::SetValueFromString(const char* text)
{
    double value = 0.0;
    // Text that does not parse leaves the value untouched and tells nobody.
    if (!m_info.GetValueToText().TextToValue(text, &value))
        return false;
    SetValue(value);
    return true;
}

char* CVST3ParamAdapter::GetValueAsString() const
{
    return Orvex::DataModel::TCaptureKind<Objects::IConstParamInfo>::ValueToString(m_info, GetValue());
}

void CVST3ParamAdapter::BeginCapture()
{
    // Gestures do not nest: only the call that flips 0 to 1 goes on, so after two begins the first
    // EndCapture closes the gesture.
    if (m_captured.exchange(1) == 1)
        return;
    Dispatch(kWaitBegin, 0.0);
    m_beginCapture.Notify();
}

void CVST3ParamAdapter::EndCapture()
{
    if (m_captured.exchange(0) != 1)
        return;
    Dispatch(kWaitEnd, 0.0);
    m_endCapture.Notify();
}

void CVST3ParamAdapter::TakeHostValue(double normalized)
{
    const double current = m_value.load();
    if (normalized == m_normalized.load() && normalized == RealToNormalized(current))
        return;
    // Keeps the host's own number instead of one recomputed from the real value, so rounding in
    // the mapping cannot change what the host reads back.
    m_normalized.store(normalized);
    const double value = NormalizedToReal(normalized);
    if (SameAdapterValue(value, current))
        return;
    m_value.store(value);
    m_valueChanged.Notify();
}

void CVST3ParamAdapter::StoreQuietly(double value)
{
    const double previous = m_value.exchange(value);
    m_normalized.store(RealToNormalized(value));
    // Quiet only towards the host; listeners on the plug-in side still hear of a change.
    if (!SameAdapterValue(previous, value))
        m_valueChanged.Notify();
}

void CVST3ParamAdapter::Dispatch(std::uint32_t call, double normalized)
{
    Steinberg::Vst::IComponentHandler* host = m_link != nullptr ? m_link->handler.load() : nullptr;
    if (host == nullptr)
        return;
    if (!m_link->CallsAtOnce())
    {
        // The value goes in before its bit, so a drain that sees the bit finds a value to send.
        // Later values overwrite earlier ones: 0.2, 0.5, 0.7 before one drain sends only 0.7.
        if (call == kWaitValue)
            m_waitingValue.store(normalized);
        m_waiting.fetch_or(call);
        // Raised last, with release order, so a thread that reads the flag with acquire also sees
        // the bits.
        m_link->pending.store(true, std::memory_order_release);
        return;
    }
    Steinberg::Vst::IComponentHandler& handler = *host;
    if (call == kWaitBegin)
    {
        handler.beginEdit(m_paramID);
        m_hostGestureOpen = true;
    }
    else if (call == kWaitValue)
        handler.performEdit(m_paramID, normalized);
    else
    {
        handler.endEdit(m_paramID);
        m_hostGestureOpen = false;
    }
}

void CVST3ParamAdapter::SendWaiting()
{
    // Takes all bits in one step; a bit set after this waits for the next drain. With no handler,
    // the bits taken here are dropped.
    const std::uint32_t waiting = m_waiting.exchange(0);
    Steinberg::Vst::IComponentHandler* host = m_link != nullptr ? m_link->handler.load() : nullptr;
    if (waiting == 0 || host == nullptr)
        return;
    Steinberg::Vst::IComponentHandler& handler = *host;
    // Bits hold no order, so the sequence is fixed here. Begin, 0.3, 0.6 and end from another
    // thread leave 1 + 2 + 4 = 7, and the host gets begin, 0.6, end.
    if ((waiting & kWaitBegin) != 0 && !m_hostGestureOpen)
    {
        handler.beginEdit(m_paramID);
        m_hostGestureOpen = true;
    }
    if ((waiting & kWaitValue) != 0)
        handler.performEdit(m_paramID, m_waitingValue.load());
    if ((waiting & kWaitEnd) != 0 && m_hostGestureOpen)
    {
        handler.endEdit(m_paramID);
        m_hostGestureOpen = false;
    }
    // A gesture that ended and opened again before this drain stays open.
    if (IsCaptured() && !m_hostGestureOpen)
    {
        handler.beginEdit(m_paramID);
        m_hostGestureOpen = true;
    }
}

CVST3ParamsAdapter::CVST3ParamsAdapter(const Infos& infos, const Settings* settings, Steinberg::Vst::ParamID firstID,
                                       CVST3HostLink* link, bool outputs)
{
    m_adapters.reserve(static_cast<std::size_t>(infos.GetCount()));
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
    {
        // Settings pair with descriptions by index. An adapter left with a null setting counts as
        // not automated, so SetValue stores an output quietly during a block.
        const Orvex::Audio::Plugin::IMIDICCSetting* setting =
            settings != nullptr && i < settings->GetCount() ? settings->GetAt(i) : nullptr;
        // IDs follow the index: with a first ID of 100, the adapter at index 2 gets 102. Each
        // description must be non-null, as it is dereferenced here.
        m_adapters.push_back(std::make_unique<CVST3ParamAdapter>(
            *infos.GetAt(i), setting, firstID + static_cast<Steinberg::Vst::ParamID>(i), link, outputs));
    }
}

void CVST3ParamsAdapter::SendWaiting()
{
    for (const auto& adapter : m_adapters)
        adapter->SendWaiting();
}

void CVST3ParamAdapter::TakeName(const char* name)
{
    // A null name keeps the current one, and an equal name is not written again.
    if (name != nullptr && std::strcmp(name, m_info.GetName()) != 0)
        m_info.SetName(name);
}

void CVST3ParamsAdapter::TakeNames(const Infos& infos)
{
    // Only the shared length is renamed: with 5 adapters and 3 descriptions, indexes 3 and 4 keep
    // their names.
    const std::int32_t count = std::min(GetCount(), infos.GetCount());
    for (std::int32_t index = 0; index < count; ++index)
        if (const Orvex::DataModel::Objects::IConstParamInfo* info = infos.GetAt(index))
            Find(index)->TakeName(info->GetName());
}

} // namespace OrvexExt::VST3Plugin
