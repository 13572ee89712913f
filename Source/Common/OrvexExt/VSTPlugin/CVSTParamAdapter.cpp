/*
 * Keeps plug-in parameters and the host's view of them in step. A host change is mapped from
 * position to value and stored silently, while a plug-in change is stored and, inside a gesture,
 * also announced. Announcements pass through Notify, which either calls the host directly or
 * queues the adapter's own command object for the invoker's thread; both ways end in Deliver.
 * Because the queue holds pointers to those members, an adapter must not be destroyed while one of
 * them is still queued.
 */
#include "Common/OrvexExt/VSTPlugin/CVSTParamAdapter.h"

#include "Orvex/System/IThreadInvoker.h"

#include <algorithm>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

namespace
{
constexpr std::uint32_t kQueuedBit = 1U;
constexpr std::uint32_t kArmedBit = 2U;
constexpr int kLinearCurve = 6;
} // namespace

bool CVSTParamAdapter::CNotification::Arm()
{
    // Both bits are set in one atomic step. From 0 the caller must post; from kQueuedBit alone, a
    // withdrawn command still in the queue, arming again is enough and a second post would queue
    // the same object twice.
    const std::uint32_t before = m_state.fetch_or(kQueuedBit | kArmedBit, std::memory_order_acq_rel);
    return (before & kQueuedBit) == 0;
}

bool CVSTParamAdapter::CNotification::Disarm()
{
    // The queued bit stays, since the command cannot be pulled out of the queue; Execute later
    // finds it unarmed and tells nothing.
    return (m_state.fetch_and(~kArmedBit, std::memory_order_acq_rel) & kArmedBit) != 0;
}

void CVSTParamAdapter::CNotification::Unqueue()
{
    m_state.store(0, std::memory_order_release);
}

void CVSTParamAdapter::CNotification::Execute()
{
    // The state is cleared before delivery, so a change arriving during the host call posts the
    // command anew instead of being lost.
    const std::uint32_t before = m_state.exchange(0, std::memory_order_acq_rel);
    if ((before & kArmedBit) != 0)
        m_adapter.Deliver(m_kind);
}

CVSTParamAdapter::CVSTParamAdapter(IVSTParamHost& host, const Orvex::DataModel::Objects::IConstParamInfo& info,
                                   VstInt32 vstIndex, bool output, std::int32_t slot)
    : m_host(host), m_vstIndex(vstIndex), m_output(output), m_slot(slot),
      m_notifications{{*this, kBegin}, {*this, kValue}, {*this, kEnd}}
{
    GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(info);
    m_range = Orvex::DataModel::Objects::ParamMappingRange{info.GetMin(), info.GetMax(), kLinearCurve};
    LockedSetValue(info.GetDefault());
}

CVSTParamAdapter::~CVSTParamAdapter() = default;

double CVSTParamAdapter::ValueToPosition(double value) const
{
    return Orvex::DataModel::Objects::MapValueToPosition(GetInfo(), m_range, value);
}

double CVSTParamAdapter::PositionToValue(double position) const
{
    return Orvex::DataModel::Objects::MapPositionToValue(GetInfo(), m_range, position);
}

void CVSTParamAdapter::SetFromHost(float position)
{
    // Compared as floats, the precision the host sees. A host that sends back the position it just
    // read therefore does not replace the exact value with a rounded one.
    if (GetPosition() == position)
        return;
    const double value = PositionToValue(position);
    if (value == GetValue())
        return;
    StoreQuietly(value);
}

void CVSTParamAdapter::StoreValue(double value)
{
    m_waitingValue.store(value);
    m_valueWaiting.store(true);
    // Sequentially consistent throughout: a writer letting go looks for a
    // value left meanwhile, and the one that left it sees the flag free or
    // its value taken.
    while (m_valueWaiting.load() && !m_writing.test_and_set())
    {
        // The flag is taken before the value is read, so a value left after the exchange raises it
        // again and the loop makes another round.
        while (m_valueWaiting.exchange(false))
            CMTCaptureParam::StoreValue(m_waitingValue.load());
        m_writing.clear();
    }
}

void CVSTParamAdapter::SetValue(double value)
{
    if (m_output && m_host.IsUpdatingBlockOutputs())
    {
        // A block's output refresh: automated outputs run a gesture of their
        // own, the others only store.
        if (!m_host.IsOutputAutomated(m_slot))
        {
            StoreQuietly(value);
            return;
        }
        // Does nothing if the gesture is already open, so one gesture spans many blocks until
        // EndCapture is called, as CVSTPlug::suspend does.
        BeginCapture();
    }
    StoreQuietly(value);
    if (GetNotifyHost() && IsCaptured())
    {
        // Stored before notifying, because delivery reads it later: 0.2 followed by 0.5 while the
        // command waits reaches the host once, as 0.5.
        m_pendingPosition.store(GetPosition(), std::memory_order_relaxed);
        Notify(kValue);
    }
}

void CVSTParamAdapter::BeginCapture()
{
    if (IsCaptured())
        return;
    // An end still waiting is withdrawn: the host sees one longer gesture.
    if (!m_notifications[kEnd].Disarm())
        Notify(kBegin);
    // Marked captured only after the begin is sent or queued, since SetValue on another thread
    // starts announcing values as soon as IsCaptured() is true.
    CMTCaptureParam::BeginCapture();
}

void CVSTParamAdapter::EndCapture()
{
    if (!IsCaptured())
        return;
    Notify(kEnd);
    CMTCaptureParam::EndCapture();
}

bool CVSTParamAdapter::MustPost() const
{
    Orvex::System::IThreadInvoker* invoker = m_host.GetNotificationInvoker();
    return invoker != nullptr && !invoker->IsCurrentThread();
}

void CVSTParamAdapter::Notify(Kind kind)
{
    CNotification& notification = m_notifications[kind];
    if (!MustPost())
    {
        // A notification of this kind still waiting has nothing left to say.
        notification.Disarm();
        Deliver(kind);
        return;
    }
    Orvex::System::IThreadInvoker* invoker = m_host.GetNotificationInvoker();
    if (notification.Arm() && !invoker->InvokeAsync(&notification, false))
    {
        // The refused command is in no queue, so its bits are cleared; left set, they would keep
        // later notifications of this kind from being posted.
        notification.Unqueue();
        Deliver(kind);
    }
}

void CVSTParamAdapter::Deliver(Kind kind)
{
    switch (kind)
    {
    case kBegin:
        m_host.BeginParameterEdit(m_vstIndex);
        break;
    case kValue:
        m_host.AutomateParameter(m_vstIndex, m_pendingPosition.load(std::memory_order_relaxed));
        break;
    case kEnd:
        m_host.EndParameterEdit(m_vstIndex);
        break;
    default:
        break;
    }
}

CVSTParamsAdapter::CVSTParamsAdapter(IVSTParamHost& host, const Infos& infos, VstInt32 offset, bool outputs)
{
    m_adapters.reserve(static_cast<std::size_t>(infos.GetCount()));
    // The VST index is offset + i, but the slot is plain i: with an offset of 3, the second output
    // has index 4 and slot 1.
    for (std::int32_t i = 0; i < infos.GetCount(); ++i)
        m_adapters.push_back(
            std::make_unique<CVSTParamAdapter>(host, *infos.GetAt(i), offset + i, outputs, i));
}

void CVSTParamsAdapter::EnableHostNotifications(bool enable)
{
    for (const auto& adapter : m_adapters)
        adapter->SetNotifyHost(enable);
}

void CVSTParamsAdapter::TakeNames(const Infos& infos)
{
    // The lists may differ in length; only the common part is renamed.
    const std::int32_t count = std::min(GetCount(), infos.GetCount());
    for (std::int32_t index = 0; index < count; ++index)
    {
        const Orvex::DataModel::Objects::IConstParamInfo* info = infos.GetAt(index);
        CVSTParamAdapter* adapter = Find(index);
        if (info != nullptr && info->GetName() != nullptr &&
            std::strcmp(info->GetName(), adapter->GetInfo().GetName()) != 0)
            adapter->GetEditableInfo().SetName(info->GetName());
    }
}

} // namespace OrvexExt::VSTPlugin
