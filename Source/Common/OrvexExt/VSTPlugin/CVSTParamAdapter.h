#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Objects/CMTCaptureParam.h"
#include "Orvex/DataModel/Objects/ParamPositionMapping.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Platform/PluginFormats/Vst2.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace OrvexExt::VSTPlugin
{

// What a parameter adapter tells the host through its effect.
class IVSTParamHost
{
public:
    // setParameter, then audioMasterAutomate.
    virtual void AutomateParameter(VstInt32 index, float position) = 0;
    virtual void BeginParameterEdit(VstInt32 index) = 0;
    virtual void EndParameterEdit(VstInt32 index) = 0;
    // Whether the plug-in's write of output parameter `index` (counted among
    // the outputs) happens inside a block's output update, and whether that
    // output's changes go to the host as automation.
    virtual bool IsUpdatingBlockOutputs() const = 0;
    virtual bool IsOutputAutomated(std::int32_t index) const = 0;
    // Where notifications made on other threads are posted; null: made at
    // once.
    virtual Orvex::System::IThreadInvoker* GetNotificationInvoker() const = 0;

protected:
    ~IVSTParamHost() = default;
};

// One VST parameter over one of the plug-in's parameters: the real value with
// its description, seen by the host as a position 0..1. The plug-in side
// reads and writes it as a capture parameter; the host side through
// SetFromHost and GetPosition.
//
// Host notifications (automation, edit gestures) made off the invoker's
// thread are posted to it. Each kind has one notification made with the
// adapter: a change while it waits only updates the position it will send,
// so at most three wait per parameter and posting allocates nothing of ours.
// Begin and end reach the host in order; an end still waiting when a new
// gesture begins is withdrawn, and the gesture goes on.
class CVSTParamAdapter : public Orvex::DataModel::Objects::CMTCaptureParam
{
public:
    // output: an output parameter, whose index among the outputs is `slot`.
    CVSTParamAdapter(IVSTParamHost& host, const Orvex::DataModel::Objects::IConstParamInfo& info, VstInt32 vstIndex,
                     bool output, std::int32_t slot);
    ~CVSTParamAdapter() override;

    // The host's new position: the value it maps to, when that differs.
    void SetFromHost(float position);
    // The plug-in's write: tells the host when in a gesture (automation),
    // else only stores.
    void SetValue(double value) override;
    // Stores without telling the host. Any thread; never waits.
    void StoreQuietly(double value) { StoreValue(value); }
    float GetPosition() const { return static_cast<float>(ValueToPosition(GetValue())); }
    double ValueToPosition(double value) const;
    double PositionToValue(double position) const;

    void BeginCapture() override;
    void EndCapture() override;

    void SetNotifyHost(bool notify) { m_notifyHost.store(notify, std::memory_order_relaxed); }
    bool GetNotifyHost() const { return m_notifyHost.load(std::memory_order_relaxed); }
    VstInt32 GetVstIndex() const { return m_vstIndex; }
    bool IsOutput() const { return m_output; }

    // The kinds of host notification, in the order a gesture makes them.
    enum Kind : std::int32_t
    {
        kBegin,
        kValue,
        kEnd,
        kKinds
    };

protected:
    // Every store of the adapter. The host's thread and its audio thread
    // (setParameter) and the editor's thread (a drag) may write at once: one
    // writer at a time reaches the capture parameter, and a write that finds
    // another under way leaves its value to that writer, which stores it
    // before it lets go. No writer ever waits; the latest value stays.
    void StoreValue(double value) override;

private:
    // A notification's state: whether it is waiting in the invoker's queue,
    // and whether it still has something to tell when it runs.
    class CNotification : public Orvex::Core::ICommand
    {
    public:
        CNotification(CVSTParamAdapter& adapter, Kind kind) : m_adapter(adapter), m_kind(kind) {}
        CNotification(const CNotification&) = delete;
        CNotification& operator=(const CNotification&) = delete;

        // Arms the notification; true when it must be posted (it was not
        // queued).
        bool Arm();
        // Takes back what it would tell; true when it was armed.
        bool Disarm();
        // The post was refused: nothing waits.
        void Unqueue();
        void Execute() override;

    private:
        CVSTParamAdapter& m_adapter;
        Kind m_kind;
        std::atomic<std::uint32_t> m_state{0};
    };

    void Notify(Kind kind);
    void Deliver(Kind kind);
    bool MustPost() const;

    IVSTParamHost& m_host;
    VstInt32 m_vstIndex;
    bool m_output;
    std::int32_t m_slot;
    Orvex::DataModel::Objects::ParamMappingRange m_range;
    std::atomic<bool> m_notifyHost{true};
    std::atomic<float> m_pendingPosition{0.0F};
    // In place: a plug-in has one adapter per parameter.
    CNotification m_notifications[kKinds];
    std::atomic_flag m_writing = ATOMIC_FLAG_INIT;
    std::atomic<double> m_waitingValue{0.0};
    std::atomic<bool> m_valueWaiting{false};
};

// The adapters of one side (inputs or outputs), as the internals' host
// parameters.
class CVSTParamsAdapter : public Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>
{
public:
    using Infos = Orvex::Containers::IConstVector<Orvex::DataModel::Objects::IConstParamInfo>;

    // One adapter per description, VST indices from `offset` on.
    CVSTParamsAdapter(IVSTParamHost& host, const Infos& infos, VstInt32 offset, bool outputs);

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_adapters.size()); }
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) const override { return Find(index); }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) override { return Find(index); }
    // Null outside 0..count - 1.
    CVSTParamAdapter* Find(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_adapters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    // Host notifications of every adapter on or off (gestures excepted).
    void EnableHostNotifications(bool enable);
    // Each adapter takes its description's name now: the copies made at
    // construction keep what a rename changed. The host's main thread.
    void TakeNames(const Infos& infos);

private:
    std::vector<std::unique_ptr<CVSTParamAdapter>> m_adapters;
};

// The output side: the same adapters, which the host only reads and the
// filter's output refresh writes.
class CConstVSTParamsAdapter : public CVSTParamsAdapter
{
public:
    using CVSTParamsAdapter::CVSTParamsAdapter;
};

} // namespace OrvexExt::VSTPlugin
