#pragma once

#include "Common/OrvexExt/VST3Plugin/CVST3ParamAdapter.h"
#include "Orvex/Core/TCommand.h"
#include "Platform/PluginFormats/Vst3Controller.h"
#include "Platform/PluginFormats/Vst3FObject.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvex::Audio::Plugin
{
class CAudioPluginInternalsBase;
}

namespace Orvex::Core
{
class ICommand;
}

namespace OrvexExt::VST3Plugin
{

class CVST3Plug;

// The player's edit controller: the plug-in's P input and O output
// parameters, then a program-change parameter, 16 "MIDI Program Change"
// parameters (one per channel) and 2080 "MIDI Controller" parameters (16
// channels of 128 controllers, channel pressure and pitch bend) through
// which a host feeds MIDI as automation; 17 units, one program list. Made by
// the component, which hands it out through queryInterface.
//
// Threads: the host's calls come on its main thread, except that the
// component's process reads and writes the adapters on the audio thread.
// Host notifications from other threads wait in the adapters (and here, for
// setDirty and restarts) until DrainNotifications runs on the main thread.
class CVST3Controller : public Steinberg::FObject,
                        public Steinberg::Vst::IEditController,
                        public Steinberg::Vst::IMidiMapping,
                        public Steinberg::Vst::IUnitInfo
{
public:
    static constexpr std::int32_t kChannels = 16;
    static constexpr std::int32_t kControllersPerChannel = 130;
    static constexpr std::int32_t kMidiControllerCount = kChannels * kControllersPerChannel;
    // The program change, the 16 "MIDI Program Change" and 2080 "MIDI
    // Controller" parameters after the plug-in's own.
    static constexpr std::int32_t kExtraParameters = 1 + kChannels + kMidiControllerCount;
    static constexpr Steinberg::Vst::ProgramListID kFactoryListID = 0x66616374; // 'fact'

    // plugUpdate (the component's tail and latency update) and plug are not
    // owned; the internals outlive the controller's use of them (the
    // component shuts them down before releasing it).
    CVST3Controller(Orvex::Audio::Plugin::CAudioPluginInternalsBase& internals, Orvex::Core::ICommand& plugUpdate,
                    CVST3Plug* plug);
    virtual ~CVST3Controller();
    CVST3Controller(const CVST3Controller&) = delete;
    CVST3Controller& operator=(const CVST3Controller&) = delete;

    // FUnknown: counted by FObject, whose last release deletes the object.
    Steinberg::tresult PLUGIN_API queryInterface(const Steinberg::TUID iid, void** obj) override;
    Steinberg::uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    Steinberg::uint32 PLUGIN_API release() override { return FObject::release(); }

    // IPluginBase
    Steinberg::tresult PLUGIN_API initialize(Steinberg::FUnknown* context) override;
    Steinberg::tresult PLUGIN_API terminate() override;

    // IEditController
    Steinberg::tresult PLUGIN_API setComponentState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API setState(Steinberg::IBStream* state) override;
    Steinberg::tresult PLUGIN_API getState(Steinberg::IBStream* state) override;
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::tresult PLUGIN_API getParameterInfo(Steinberg::int32 paramIndex,
                                                   Steinberg::Vst::ParameterInfo& info) override;
    Steinberg::tresult PLUGIN_API getParamStringByValue(Steinberg::Vst::ParamID id,
                                                        Steinberg::Vst::ParamValue valueNormalized,
                                                        Steinberg::String128 string) override;
    Steinberg::tresult PLUGIN_API getParamValueByString(Steinberg::Vst::ParamID id, Steinberg::TChar* string,
                                                        Steinberg::Vst::ParamValue& valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API normalizedParamToPlain(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue valueNormalized) override;
    Steinberg::Vst::ParamValue PLUGIN_API plainParamToNormalized(Steinberg::Vst::ParamID id,
                                                                 Steinberg::Vst::ParamValue plainValue) override;
    Steinberg::Vst::ParamValue PLUGIN_API getParamNormalized(Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API setParamNormalized(Steinberg::Vst::ParamID id,
                                                     Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API setComponentHandler(Steinberg::Vst::IComponentHandler* handler) override;
    // A new CVST3PlugEditor for "editor" when the instance has a skin GUI
    // (the host owns its one reference), else null.
    Steinberg::IPlugView* PLUGIN_API createView(Steinberg::FIDString name) override;

    // IMidiMapping
    Steinberg::tresult PLUGIN_API getMidiControllerAssignment(Steinberg::int32 busIndex, Steinberg::int16 channel,
                                                              Steinberg::Vst::CtrlNumber midiControllerNumber,
                                                              Steinberg::Vst::ParamID& id) override;

    // IUnitInfo
    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex,
                                                     Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::CString attributeId,
                                                 Steinberg::String128 attributeValue) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                                       Steinberg::int32 programIndex) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId,
                                                      Steinberg::int32 programIndex, Steinberg::int16 midiPitch,
                                                      Steinberg::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                     Steinberg::IBStream* data) override;

    // The component's side.
    CVST3ParamsAdapter& GetInputParams() { return m_inputParams; }
    CConstVST3ParamsAdapter& GetOutputParams() { return m_outputParams; }
    std::int32_t GetInputCount() const { return m_inputParams.GetCount(); }
    std::int32_t GetOutputCount() const { return m_outputParams.GetCount(); }
    Steinberg::Vst::ParamID GetFirstProgramChangeID() const { return m_firstProgramChangeID; }
    Steinberg::Vst::ParamID GetFirstMidiControllerID() const { return m_firstMidiControllerID; }
    // The main thread's id: calls made there reach the host at once.
    void SetMainThread();
    // Whether the calling thread is the main thread. Never locks.
    bool IsMainThread() const
    {
        return m_link.boundThread.load(std::memory_order_acquire) == std::this_thread::get_id();
    }
    CVST3HostLink& GetHostLink() { return m_link; }
    // The component is going: the controller stops reaching its internals
    // and component (a host may hold the controller longer).
    void DetachInternals();
    // Asks the host to restart (kLatencyChanged, kParamTitlesChanged): at once
    // on the main thread, else waiting for the drain. Never allocates.
    void RequestRestart(Steinberg::int32 flags);
    // Whether notifications wait for the main thread.
    bool HasWaitingNotifications() const { return m_link.pending.load(std::memory_order_acquire); }
    // On the main thread: sends what waits (gestures and values, dirty state,
    // restarts), in that order.
    void DrainNotifications();
    // The outputs refresh outside a block (the internals' GUI notification).
    void RefreshOutputs();

private:
    // Host calls on the main thread first run the work posted there.
    void RunMainThreadWork();
    void OnDirty();
    void SetDirtyNow();
    // The adapters take the descriptions' names before the host is told that
    // the titles changed. Main thread.
    void TakeParamTitles();
    // The title and short title of a plug-in parameter, for index < P + O.
    void FillParamInfo(std::int32_t index, Steinberg::Vst::ParameterInfo& info);
    CVST3ParamAdapter* FindPlugParam(Steinberg::Vst::ParamID id) const;

    CVST3Plug* m_plug;
    Steinberg::Vst::IComponentHandler* m_componentHandler = nullptr;
    Steinberg::Vst::IComponentHandler2* m_componentHandler2 = nullptr;
    std::array<double, kMidiControllerCount> m_midiControllerValues{};
    std::array<double, kChannels> m_programChangeValues{};
    // Null once the component has shut the internals down.
    Orvex::Audio::Plugin::CAudioPluginInternalsBase* m_internals;
    CVST3HostLink m_link;
    CVST3ParamsAdapter m_inputParams;
    CConstVST3ParamsAdapter m_outputParams;
    Steinberg::Vst::ParamID m_firstProgramChangeID;
    Steinberg::Vst::ParamID m_firstMidiControllerID;
    Orvex::Core::TCommand<CVST3Controller> m_outputsRefreshCommand{this, &CVST3Controller::RefreshOutputs};
    Orvex::Core::TCommand<CVST3Controller> m_dirtyCommand{this, &CVST3Controller::OnDirty};
    Orvex::Core::ICommand& m_plugUpdateCommand;
    // What waits for the main thread besides the adapters' notifications.
    std::atomic<bool> m_dirtyWaiting{false};
    std::atomic<Steinberg::int32> m_restartsWaiting{0};
};

} // namespace OrvexExt::VST3Plugin
