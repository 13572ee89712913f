#pragma once

#include "Orvex/Audio/Plugin/IConstMIDICCMessage.h"
#include "Orvex/Containers/IConstValueVector.h"
#include "Orvex/Containers/IConstVector.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Objects/ParamPositionMapping.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/System/CCriticalSection.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Orvex::Audio::MIDI
{
class IConstMIDIEvent;
class IMIDIEvent;
class IMIDITarget;
} // namespace Orvex::Audio::MIDI

namespace Orvex::Audio::Plugin
{

class CMIDIController;
class CMIDIProgramChangeState;

// The MIDI work of one plug-in instance's audio block: control changes move
// the mapped input parameters (starting a gesture that ends after a
// countdown), parameters go out as control changes without echoing what just
// came in, program changes with bank select and the preset-step triggers are
// recorded for another thread, and the last control change received is kept
// for MIDI learn.
//
// The block reads its own copy of the controller's settings. Every edit of a
// setting (GUI, state read, defaults) refreshes a shared copy on the editing
// thread; the block's handling and message making take it over when they
// get the lock without waiting, and keep using the previous copy otherwise. Audio-thread operations
// neither allocate nor wait.
//
// The controller and the program-change state outlive the mapping; the
// parameter descriptions outlive it and never change their counts.
class CPluginMIDIMapping
{
public:
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;
    using HostParams = Containers::IVector<DataModel::ICaptureParam>;

    // inputInfos: the plug-in input parameters ("Bypass" at 0), as many as
    // the controller's input settings; outputInfos: the filter's outputs.
    CPluginMIDIMapping(CMIDIController& controller, CMIDIProgramChangeState& programChange,
                       const ParamInfos& inputInfos, const ParamInfos& outputInfos);
    ~CPluginMIDIMapping();
    CPluginMIDIMapping(const CPluginMIDIMapping&) = delete;
    CPluginMIDIMapping& operator=(const CPluginMIDIMapping&) = delete;

    // Not while a block runs. The host's input parameter objects, one per
    // plug-in input parameter; null (the start) until they are connected:
    // control changes then only feed program changes.
    void SetHostInputParams(HostParams* params);
    // Any thread. -1 off, 0 any channel, 1..16.
    void SetProgramChangeChannel(std::int32_t channel) { m_programChangeChannel.store(channel); }
    std::int32_t GetProgramChangeChannel() const { return m_programChangeChannel.load(); }
    std::atomic<std::int32_t>& GetProgramChangeChannelValue() { return m_programChangeChannel; }
    // Any thread. Samples a gesture started by a control change lasts
    // (a block plus half a second, set at each processing setup).
    void SetCountdownReload(std::int32_t samples) { m_countdownReload.store(samples); }
    // Not while a block runs: forget what was sent, so every mapped value
    // goes out again (processing setup, state read).
    void ResetLastSentValues();
    // Any thread: the same, done by the block's next MIDI work (a state read
    // runs beside the blocks).
    void RequestLastSentReset() { m_lastSentResetRequested.store(true); }
    // Any thread that edits the settings; connected to every setting's
    // changed event, so callers need it only after bypassing the events.
    void UpdateSettings();

    // Audio thread: the events of one block in order, then the control
    // change that went through the mapping last is kept for MIDI learn.
    void HandleBlockEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events);
    // Audio thread. True when the event was a control change that went
    // through the mapping; `received` then holds it.
    bool HandleMIDIEvent(const MIDI::IConstMIDIEvent& event, MIDICCValues& received);
    // Audio thread (or the idle tick while no block runs): counts every
    // running gesture down by `samples` and ends those that run out.
    void TickParamCountdowns(std::int32_t samples);
    // Whether a gesture is still counting down; only HandleMIDIEvent starts
    // one.
    bool AreParamCountdownsRunning() const { return m_countdownsRunning; }
    // Audio thread: a control change for every mapped input parameter whose
    // value moved since it was last sent, when MIDI out for inputs is on.
    void SendInputParamMessages(MIDI::IMIDITarget& target);
    // Audio thread, on an output refresh: the same for the outputs.
    void SendOutputParamMessages(const Containers::IConstValueVector<double>& outputValues, MIDI::IMIDITarget& target);
    // Any thread: whether some output parameter's setting has automation on,
    // as of the last settings update. Neither locks nor allocates.
    bool IsAnyOutputAutomated() const { return m_anyOutputAutomated.load(std::memory_order_acquire); }

    // Audio thread. The conversions through the block's copy of the settings.
    double CCValueToParamValue(std::int32_t input, std::int32_t ccValue) const;
    std::uint32_t InputParamValueToCC(std::int32_t input, double value) const;
    std::uint32_t OutputParamValueToCC(std::int32_t output, double value) const;
    // Audio thread. True when `out` was filled with a message to send.
    bool MakeInputParamCCMessage(std::int32_t input, MIDI::IMIDIEvent& out);
    bool MakeOutputParamCCMessage(std::int32_t output, double value, MIDI::IMIDIEvent& out);

    // Not the audio thread (a timer): hands the last control change received
    // since the previous call to the controller's message, whose events run
    // here. False when none arrived.
    bool PublishReceivedMessage();

private:
    struct CCMapEntry
    {
        bool enabled = false;
        std::int32_t type = 0;
        std::int32_t channel = 0;
        std::int32_t number = 0;
        DataModel::Objects::ParamMappingRange range;
    };
    struct TriggerEntry
    {
        bool enabled = false;
        std::int32_t type = 0;
        std::int32_t channel = 0;
        std::int32_t number = 0;
    };
    struct SettingsCopy
    {
        std::vector<CCMapEntry> inputs;
        std::vector<CCMapEntry> outputs;
        // Some entry of `outputs` is enabled: a refresh without one sends
        // nothing and reads no entry.
        bool anyOutputEnabled = false;
        TriggerEntry next;
        TriggerEntry previous;
    };

    void ReadSettings(SettingsCopy& copy) const;
    bool ReadAnyOutputAutomated() const;
    void TakeSharedSettings();
    static bool Matches(const TriggerEntry& entry, std::int32_t channel, std::int32_t number);
    static void FillMessage(std::int32_t channel, std::int32_t number, std::uint32_t value, MIDI::IMIDIEvent& out);
    void ConnectSettings(bool connect);
    void TakeLastSentReset();

    CMIDIController& m_controller;
    CMIDIProgramChangeState& m_programChange;
    const ParamInfos& m_inputInfos;
    const ParamInfos& m_outputInfos;
    std::atomic<HostParams*> m_hostParams{nullptr};
    std::atomic<std::int32_t> m_programChangeChannel{-1};
    std::atomic<std::int32_t> m_countdownReload{1};

    // The block's own state.
    SettingsCopy m_blockSettings;
    std::vector<std::int32_t> m_countdowns;
    // Some countdown may be above 0.
    bool m_countdownsRunning = false;
    std::vector<std::uint32_t> m_lastSentInputs;
    std::vector<std::uint32_t> m_lastSentOutputs;
    std::atomic<bool> m_lastSentResetRequested{false};

    // The copy the editing threads refresh, under the lock.
    System::CCriticalSection m_settingsLock;
    SettingsCopy m_sharedSettings;
    std::atomic<bool> m_settingsChanged{false};
    std::atomic<bool> m_anyOutputAutomated{false};
    Core::TCommand<CPluginMIDIMapping> m_onSettingChanged{this, &CPluginMIDIMapping::UpdateSettings};

    // The last control change received: sequence number in the high half,
    // channel, number and value (one byte each) in the low half, so one
    // atomic store publishes it whole.
    std::atomic<std::uint64_t> m_received{0};
    std::uint32_t m_publishedSequence = 0;
};

} // namespace Orvex::Audio::Plugin
