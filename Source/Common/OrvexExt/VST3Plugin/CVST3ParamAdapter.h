#pragma once

#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/System/CMTEventProvider.h"
#include "Platform/PluginFormats/Vst3Controller.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace Orvex::Audio::Plugin
{
class IMIDICCSetting;
}

namespace Orvex::System
{
class IThreadInvoker;
}

namespace OrvexExt::VST3Plugin
{

// Where the adapters of one controller send their host calls: the host's
// handler, the thread invoker of the instance's main thread and that
// thread's id (the thread that bound it). Shared by every adapter of the
// controller; the controller changes it only on the main thread.
struct CVST3HostLink
{
    // Written on the main thread, read by any thread.
    std::atomic<Steinberg::Vst::IComponentHandler*> handler{nullptr};
    std::atomic<Orvex::System::IThreadInvoker*> invoker{nullptr};
    std::atomic<std::thread::id> boundThread{};
    // Raised by any thread that left a notification waiting; the main
    // thread's drain takes it.
    std::atomic<bool> pending{false};
    // Set by the component around the output update of a block: output
    // values then follow the parameter's automation setting (a gesture and a
    // host edit when automated, else stored quietly).
    std::atomic<bool> inBlock{false};
    std::atomic<bool> blockHasOutputChanges{false};

    // True when the calling thread may call the host at once: no invoker,
    // or the invoker's own thread. Never locks.
    bool CallsAtOnce() const
    {
        return invoker.load(std::memory_order_acquire) == nullptr ||
               boundThread.load(std::memory_order_acquire) == std::this_thread::get_id();
    }
};

// The host's view of one plug-in parameter: its real value and the
// normalized value the host sees, with edit gestures forwarded to the host.
// Calls made on the main thread (or with no invoker) reach the host at once;
// calls from any other thread (the audio thread among them) never allocate
// or lock: they leave the adapter's one notification waiting, holding the
// gesture and the latest value, and the controller's drain sends it from the
// main thread (begin, the latest value, end, in that order).
class CVST3ParamAdapter : public virtual Orvex::DataModel::ICaptureParam
{
public:
    // info is copied; setting (the parameter's MIDI and automation setting,
    // not owned, may be null) tells whether an output is automated.
    CVST3ParamAdapter(const Orvex::DataModel::Objects::IConstParamInfo& info,
                      const Orvex::Audio::Plugin::IMIDICCSetting* setting, Steinberg::Vst::ParamID id,
                      CVST3HostLink* link, bool output = false);
    ~CVST3ParamAdapter() override = default;
    CVST3ParamAdapter(const CVST3ParamAdapter&) = delete;
    CVST3ParamAdapter& operator=(const CVST3ParamAdapter&) = delete;

    // The data model's side (the plug-in GUI, the outputs refresh, process).
    double GetValue() const override { return m_value.load(std::memory_order_relaxed); }
    // An edit made on the plug-in side: the host is told when it changed.
    void SetValue(double value) override;
    bool SetValueFromString(const char* text) override;
    char* GetValueAsString() const override;
    const Orvex::DataModel::Objects::IConstParamInfo& GetInfo() const override { return m_info; }
    Orvex::Core::IEventProvider& GetValueChangedEvent() const override { return m_valueChanged; }
    Orvex::Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCapture; }
    Orvex::Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCapture; }
    bool IsCaptured() const override { return m_captured.load() == 1; }
    void BeginCapture() override;
    void EndCapture() override;

    // A normalized value from the host: the host is not told again.
    void TakeHostValue(double normalized);
    // A real value stored without telling the host.
    void StoreQuietly(double value);
    double GetNormalized() const { return m_normalized.load(std::memory_order_relaxed); }
    Steinberg::Vst::ParamID GetParamID() const { return m_paramID; }

    // The conversions over the parameter's range.
    double NormalizedToReal(double normalized) const;
    double RealToNormalized(double value) const;

    // On the main thread: sends what waits (begin, latest value, end).
    void SendWaiting();
    // The description's name now, which the host shows as the title. On the
    // thread that reads titles (the host's main thread).
    void TakeName(const char* name);

private:
    enum : std::uint32_t
    {
        kWaitBegin = 1,
        kWaitValue = 2,
        kWaitEnd = 4
    };

    void Dispatch(std::uint32_t call, double normalized);

    Orvex::DataModel::Objects::CParamInfo m_info;
    const Orvex::Audio::Plugin::IMIDICCSetting* m_setting;
    Steinberg::Vst::ParamID m_paramID;
    CVST3HostLink* m_link;
    bool m_output;
    mutable Orvex::System::CMTEventProvider m_beginCapture;
    mutable Orvex::System::CMTEventProvider m_endCapture;
    mutable Orvex::System::CMTEventProvider m_valueChanged;
    std::atomic<std::int32_t> m_captured{0};
    std::atomic<double> m_value{0.0};
    std::atomic<double> m_normalized{0.0};
    // The waiting notification: which calls wait and the value to send.
    std::atomic<std::uint32_t> m_waiting{0};
    std::atomic<double> m_waitingValue{0.0};
    // Whether the host has an open gesture from us (main thread only).
    bool m_hostGestureOpen = false;
};

// The adapters of a run of parameters (one per description, IDs from the
// first ID on), as the data model's vector of parameters.
class CVST3ParamsAdapter : public Orvex::Containers::IVector<Orvex::DataModel::ICaptureParam>
{
public:
    using Infos = Orvex::Containers::IConstVector<Orvex::DataModel::Objects::IConstParamInfo>;
    using Settings = Orvex::Containers::IConstVector<Orvex::Audio::Plugin::IMIDICCSetting>;

    // settings may hold fewer entries than infos (or be null): the rest map
    // over the parameter's whole range.
    CVST3ParamsAdapter(const Infos& infos, const Settings* settings, Steinberg::Vst::ParamID firstID,
                       CVST3HostLink* link, bool outputs = false);

    std::int32_t GetCount() const override { return static_cast<std::int32_t>(m_adapters.size()); }
    const Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) const override { return Find(index); }
    Orvex::DataModel::ICaptureParam* GetAt(std::int32_t index) override { return Find(index); }
    // Null outside the collection. Inline: the block reads every parameter
    // through it.
    CVST3ParamAdapter* Find(std::int32_t index) const
    {
        return index >= 0 && index < GetCount() ? m_adapters[static_cast<std::size_t>(index)].get() : nullptr;
    }
    void SendWaiting();
    // Each adapter takes its description's name now: the copies made at
    // construction keep what a rename changed. Main thread.
    void TakeNames(const Infos& infos);

private:
    std::vector<std::unique_ptr<CVST3ParamAdapter>> m_adapters;
};

// The adapters of the filter's output parameters: the host sees them, the
// plug-in side only reads them.
class CConstVST3ParamsAdapter : public CVST3ParamsAdapter
{
public:
    CConstVST3ParamsAdapter(const Infos& infos, const Settings* settings, Steinberg::Vst::ParamID firstID,
                            CVST3HostLink* link)
        : CVST3ParamsAdapter(infos, settings, firstID, link, true)
    {
    }
};

} // namespace OrvexExt::VST3Plugin
