/*
 * Translates between MIDI control changes and parameter values for an audio block. Setting edits
 * fill a shared copy under a lock, and the block moves it into its own copy when it gets the lock
 * at once. Incoming events set parameters, start countdowns and record preset steps, while the
 * send methods turn values back into control changes and skip those equal to the last one sent.
 * The last control change received travels to the publishing thread in a single atomic, with a
 * sequence number to tell new from old.
 */
#include "Orvex/Audio/Plugin/CPluginMIDIMapping.h"

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"
#include "Orvex/Audio/Plugin/CMIDIController.h"
#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"
#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/IMIDICCSetting.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Math/CurveFunctionPair.h"

#include <algorithm>

namespace Orvex::Audio::Plugin
{

namespace
{

// Scales a control value of 0 to 127 to a position of 0 to 1, so 127 gives the full position.
constexpr double kCCStep = 1.0 / 127.0;
constexpr std::int32_t kControlChangeType = 0;
// Lies outside 0 to 127, so the first comparison with a real value always differs and the message
// goes out.
constexpr std::uint32_t kNothingSent = 0xFFFFFFFFu;
constexpr int kCurveCodes = 13;

// Rounds to the nearest step: 0.5 gives 63.5 + 0.5 = 64, and 1.0 gives 127.5, cut to 127.
// Positions above 1 are held at 127.
std::uint32_t PositionToCC(double position)
{
    const auto cc = static_cast<std::uint32_t>(position * 127.0 + 0.5);
    return std::min<std::uint32_t>(cc, 127u);
}

// Serves both CCMapEntry and TriggerEntry, which share these four field names; the range is left
// to the caller.
template <typename TEntry>
void ReadEvent(const IMIDIEventSetting& setting, TEntry& entry)
{
    entry.enabled = setting.IsMIDIEnabled();
    entry.type = setting.GetType();
    entry.channel = setting.GetChannel();
    entry.number = setting.GetNumber();
}

// Bytes of the received control change, packed with a sequence number so one
// atomic store carries a complete message.
std::uint64_t PackReceived(std::uint32_t sequence, const MIDICCValues& values)
{
    // Goes through the unsigned byte first, or a negative value would spread its sign bits over
    // the neighbouring fields. Sequence 1, channel 1, number 7 and value 100 pack to 0x100010764.
    const auto byte = [](std::int32_t v) { return static_cast<std::uint64_t>(static_cast<std::uint8_t>(v)); };
    return (static_cast<std::uint64_t>(sequence) << 32) | (byte(values.channel) << 16) | (byte(values.number) << 8) |
           byte(values.value);
}

// Reverses PackReceived. The signed byte brings negative values back: -1 is stored as 0xFF and
// read as -1.
MIDICCValues UnpackReceived(std::uint64_t packed)
{
    const auto byte = [packed](int shift) {
        return static_cast<std::int32_t>(static_cast<std::int8_t>(static_cast<std::uint8_t>(packed >> shift)));
    };
    return MIDICCValues{byte(16), byte(8), byte(0)};
}

} // namespace

CPluginMIDIMapping::CPluginMIDIMapping(CMIDIController& controller, CMIDIProgramChangeState& programChange,
                                       const ParamInfos& inputInfos, const ParamInfos& outputInfos)
    : m_controller(controller), m_programChange(programChange), m_inputInfos(inputInfos), m_outputInfos(outputInfos)
{
    // A negative count would become a huge size in the cast, so it is raised to 0 first.
    const auto inputs = static_cast<std::size_t>(std::max(0, inputInfos.GetCount()));
    const auto outputs = static_cast<std::size_t>(std::max(0, outputInfos.GetCount()));
    m_countdowns.assign(inputs, 0);
    m_lastSentInputs.assign(inputs, kNothingSent);
    m_lastSentOutputs.assign(outputs, kNothingSent);
    for (SettingsCopy* copy : {&m_blockSettings, &m_sharedSettings})
    {
        // The only place the entry vectors get their size. ReadSettings and TakeSharedSettings
        // rely on it and just overwrite elements.
        copy->inputs.resize(inputs);
        copy->outputs.resize(outputs);
    }
    ReadSettings(m_blockSettings);
    // Both copies start out equal, so m_settingsChanged can stay false until the first edit.
    m_sharedSettings = m_blockSettings;
    m_anyOutputAutomated.store(ReadAnyOutputAutomated());
    // The curves' shared functions are made on first use; make them here so
    // the block never does.
    for (int code = 0; code < kCurveCodes; ++code)
    {
        const Math::IFunction* curve = nullptr;
        const Math::IFunction* inverse = nullptr;
        Math::GetCurveFunctionPair(static_cast<unsigned int>(code), curve, inverse);
    }
    // Comes last because a changed event may call UpdateSettings from here on, which needs the
    // vectors sized and the first read finished.
    ConnectSettings(true);
}

CPluginMIDIMapping::~CPluginMIDIMapping()
{
    // The settings belong to the controller, which lives on, so their events must let go of
    // m_onSettingChanged before it is destroyed.
    ConnectSettings(false);
}

// Connects or disconnects the one shared command on every input, output and preset-step setting.
// Both directions walk the same list, so a setting added here is also released again.
void CPluginMIDIMapping::ConnectSettings(bool connect)
{
    const auto apply = [this, connect](IMIDIEventSetting* setting) {
        if (setting == nullptr)
            return;
        if (connect)
            setting->GetChangedEvent().Connect(m_onSettingChanged);
        else
            setting->GetChangedEvent().DisconnectAll(&m_onSettingChanged);
    };
    for (IMIDIController::CCSettings* settings :
         {&m_controller.GetInputCCSettings(), &m_controller.GetOutputCCSettings()})
    {
        for (std::int32_t i = 0; i < settings->GetCount(); ++i)
            apply(settings->GetAt(i));
    }
    apply(&m_controller.GetNextPresetSetting());
    apply(&m_controller.GetPrevPresetSetting());
}

void CPluginMIDIMapping::ReadSettings(SettingsCopy& copy) const
{
    const IMIDIController& controller = m_controller;
    const auto readCC = [](const IMIDIController::ConstCCSettings& settings, std::vector<CCMapEntry>& entries) {
        // Runs over the entries, not the settings, so the vector never grows.
        for (std::size_t i = 0; i < entries.size(); ++i)
        {
            CCMapEntry& entry = entries[i];
            const IMIDICCSetting* setting = settings.GetAt(static_cast<std::int32_t>(i));
            if (setting == nullptr)
            {
                // Back to the defaults, which are disabled, so an index without a setting matches
                // nothing and sends nothing.
                entry = CCMapEntry();
                continue;
            }
            ReadEvent(*setting, entry);
            entry.range =
                DataModel::Objects::ParamMappingRange{setting->GetMin(), setting->GetMax(), setting->GetCurve()};
        }
    };
    readCC(controller.GetInputCCSettings(), copy.inputs);
    readCC(controller.GetOutputCCSettings(), copy.outputs);
    copy.anyOutputEnabled =
        std::any_of(copy.outputs.begin(), copy.outputs.end(), [](const CCMapEntry& entry) { return entry.enabled; });
    ReadEvent(controller.GetNextPresetSetting(), copy.next);
    ReadEvent(controller.GetPrevPresetSetting(), copy.previous);
}

// Reads the controller directly because the automation flag is not part of SettingsCopy; the
// result goes into its own atomic that other threads can read without the lock.
bool CPluginMIDIMapping::ReadAnyOutputAutomated() const
{
    const IMIDIController& controller = m_controller;
    const IMIDIController::ConstCCSettings& settings = controller.GetOutputCCSettings();
    for (std::int32_t i = 0; i < settings.GetCount(); ++i)
    {
        const IMIDICCSetting* setting = settings.GetAt(i);
        if (setting != nullptr && setting->IsAutomationEnabled())
            return true;
    }
    return false;
}

void CPluginMIDIMapping::UpdateSettings()
{
    m_settingsLock.Lock();
    // Rereads every setting whichever one changed, since the command does not say which it was.
    ReadSettings(m_sharedSettings);
    m_anyOutputAutomated.store(ReadAnyOutputAutomated(), std::memory_order_release);
    // Set while the lock is still held, so the flag and the copy it announces change together as
    // seen by TakeSharedSettings.
    m_settingsChanged.store(true, std::memory_order_release);
    m_settingsLock.Unlock();
}

[[gnu::hot]] void CPluginMIDIMapping::TakeSharedSettings()
{
    // The flag is tested first, so a block without edits never touches the lock. If an editor
    // holds the lock, the flag stays set and the next call tries again.
    if (!m_settingsChanged.load(std::memory_order_acquire) || !m_settingsLock.TryLock())
        return;
    // Same sizes on both sides: the element copies do not allocate.
    std::copy(m_sharedSettings.inputs.begin(), m_sharedSettings.inputs.end(), m_blockSettings.inputs.begin());
    std::copy(m_sharedSettings.outputs.begin(), m_sharedSettings.outputs.end(), m_blockSettings.outputs.begin());
    m_blockSettings.anyOutputEnabled = m_sharedSettings.anyOutputEnabled;
    m_blockSettings.next = m_sharedSettings.next;
    m_blockSettings.previous = m_sharedSettings.previous;
    // Cleared before unlocking: a later edit sets it again, whereas clearing after the unlock
    // could wipe out the notice of an edit made in between. Relaxed is enough, as the lock orders
    // it.
    m_settingsChanged.store(false, std::memory_order_relaxed);
    m_settingsLock.Unlock();
}

void CPluginMIDIMapping::SetHostInputParams(HostParams* params)
{
    m_hostParams.store(params);
}

void CPluginMIDIMapping::ResetLastSentValues()
{
    std::fill(m_lastSentInputs.begin(), m_lastSentInputs.end(), kNothingSent);
    std::fill(m_lastSentOutputs.begin(), m_lastSentOutputs.end(), kNothingSent);
}

[[gnu::hot]] void CPluginMIDIMapping::TakeLastSentReset()
{
    // The plain load keeps the costlier exchange out of blocks without a request. The exchange
    // clears the request before the reset, so one arriving during the reset is kept for the next
    // call.
    if (m_lastSentResetRequested.load(std::memory_order_relaxed) && m_lastSentResetRequested.exchange(false))
        ResetLastSentValues();
}

void CPluginMIDIMapping::HandleBlockEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    TakeLastSentReset();
    MIDICCValues received;
    bool any = false;
    for (std::int32_t i = 0; i < events.GetCount(); ++i)
    {
        const MIDI::IConstMIDIEvent* event = events.GetAt(i);
        // An event that does not go through leaves `received` untouched, so after the loop it
        // holds the last one that did.
        if (event != nullptr && HandleMIDIEvent(*event, received))
            any = true;
    }
    if (any)
    {
        // Only the block writes m_received, so a load and a store suffice without a compare loop.
        // The count starts at 0, so the first message gets 1 and differs from the initial
        // m_publishedSequence.
        const std::uint32_t sequence = static_cast<std::uint32_t>(m_received.load(std::memory_order_relaxed) >> 32) + 1;
        m_received.store(PackReceived(sequence, received), std::memory_order_release);
    }
}

bool CPluginMIDIMapping::HandleMIDIEvent(const MIDI::IConstMIDIEvent& event, MIDICCValues& received)
{
    TakeSharedSettings();
    const int kind = MIDI::GetMessageKind(event);
    const std::int32_t channel = MIDI::GetChannel(event);
    const std::int32_t data1 = MIDI::GetDataByte1(event);
    const std::int32_t data2 = MIDI::GetDataByte2(event);
    // A control change without its value byte, or a program change without
    // its number, carries nothing to apply.
    const bool isControlChange = kind == MIDI::kMIDIControlChange && data2 >= 0;

    // Read once, so both tests see the same channel even if another thread changes it meanwhile.
    const std::int32_t programChannel = m_programChangeChannel.load(std::memory_order_relaxed);
    if (programChannel != -1 && (programChannel == 0 || programChannel == channel))
    {
        // Every control change is passed on, as bank select arrives that way ahead of the program
        // change.
        if (isControlChange)
            m_programChange.OnControlChange(data1, data2);
        else if (kind == MIDI::kMIDIProgramChange && data1 >= 0)
            m_programChange.OnProgramChange(data1);
    }

    HostParams* params = m_hostParams.load(std::memory_order_acquire);
    // Program changes were handled above and work without host parameters; the mapped inputs and
    // the preset steps below do not.
    if (params == nullptr || !isControlChange)
        return false;

    // Filled before any mapping is looked up, so MIDI learn also sees controllers that nothing is
    // mapped to yet.
    received = MIDICCValues{channel, data1, data2};
    const std::int32_t reload = m_countdownReload.load(std::memory_order_relaxed);
    const auto inputs = static_cast<std::int32_t>(m_blockSettings.inputs.size());
    for (std::int32_t i = 0; i < inputs; ++i)
    {
        const CCMapEntry& entry = m_blockSettings.inputs[static_cast<std::size_t>(i)];
        // Channel 0 in a setting accepts every channel. The loop does not stop at a match, so one
        // controller can move several inputs.
        if (!entry.enabled || entry.type != kControlChangeType || (entry.channel != 0 && entry.channel != channel) ||
            entry.number != data1)
            continue;
        DataModel::ICaptureParam* param = params->GetAt(i);
        if (param == nullptr)
            continue;
        // Uses the entry's range: data2 of 127 is position 1.0, and 0 is position 0.0.
        const double value = CCValueToParamValue(i, data2);
        // Opens the gesture before the value changes; TickParamCountdowns closes it with
        // EndCapture.
        param->BeginCapture();
        param->SetValue(value);
        // What just came in must not go straight back out.
        m_lastSentInputs[static_cast<std::size_t>(i)] = InputParamValueToCC(i, value);
        // Another control change for the same input starts the countdown afresh, so the gesture
        // lasts until the controller has been still for the whole time.
        m_countdowns[static_cast<std::size_t>(i)] = reload;
        m_countdownsRunning = true;
    }

    const TriggerEntry& next = m_blockSettings.next;
    const TriggerEntry& previous = m_blockSettings.previous;
    // Steps on every matching control change, whatever its value byte is. A controller set for
    // both triggers adds 1 and then -1.
    if (Matches(next, channel, data1))
        m_programChange.AddPresetSteps(1);
    if (Matches(previous, channel, data1))
        m_programChange.AddPresetSteps(-1);
    return true;
}

bool CPluginMIDIMapping::Matches(const TriggerEntry& entry, std::int32_t channel, std::int32_t number)
{
    return entry.enabled && entry.type == kControlChangeType && (entry.channel == 0 || entry.channel == channel) &&
           entry.number == number;
}

void CPluginMIDIMapping::TickParamCountdowns(std::int32_t samples)
{
    // Twice a block, and a countdown runs only after a controller moved a
    // parameter: most blocks walk none.
    if (!m_countdownsRunning)
        return;
    // Cleared first and raised again by any countdown still above 0, so the walk that ends the
    // last one also switches off later walks.
    m_countdownsRunning = false;
    HostParams* params = m_hostParams.load(std::memory_order_acquire);
    for (std::size_t i = 0; i < m_countdowns.size(); ++i)
    {
        std::int32_t& countdown = m_countdowns[i];
        if (countdown <= 0)
            continue;
        countdown -= samples;
        m_countdownsRunning = m_countdownsRunning || countdown > 0;
        // Starting from 1000 with ticks of 512, the countdown goes to 488 and then -24, where the
        // gesture ends. The next walk skips it as not above 0, so it ends once.
        if (countdown < 1 && params != nullptr)
        {
            if (DataModel::ICaptureParam* param = params->GetAt(static_cast<std::int32_t>(i)))
                param->EndCapture();
        }
    }
}

// Gives 0.0 for an input without a description or beyond the settings. The index must not be
// negative.
double CPluginMIDIMapping::CCValueToParamValue(std::int32_t input, std::int32_t ccValue) const
{
    const DataModel::Objects::IConstParamInfo* info = m_inputInfos.GetAt(input);
    if (info == nullptr || input >= static_cast<std::int32_t>(m_blockSettings.inputs.size()))
        return 0.0;
    return DataModel::Objects::MapPositionToValue(*info, m_blockSettings.inputs[static_cast<std::size_t>(input)].range,
                                                  ccValue * kCCStep);
}

// The way back from CCValueToParamValue through the same range, rounded to a step. HandleMIDIEvent
// and MakeInputParamCCMessage both use it, so their results can be compared for equality.
std::uint32_t CPluginMIDIMapping::InputParamValueToCC(std::int32_t input, double value) const
{
    const DataModel::Objects::IConstParamInfo* info = m_inputInfos.GetAt(input);
    if (info == nullptr || input >= static_cast<std::int32_t>(m_blockSettings.inputs.size()))
        return 0;
    return PositionToCC(DataModel::Objects::MapValueToPosition(
        *info, m_blockSettings.inputs[static_cast<std::size_t>(input)].range, value));
}

// Same as for inputs, but with the filter's output descriptions and the output ranges.
std::uint32_t CPluginMIDIMapping::OutputParamValueToCC(std::int32_t output, double value) const
{
    const DataModel::Objects::IConstParamInfo* info = m_outputInfos.GetAt(output);
    if (info == nullptr || output >= static_cast<std::int32_t>(m_blockSettings.outputs.size()))
        return 0;
    return PositionToCC(DataModel::Objects::MapValueToPosition(
        *info, m_blockSettings.outputs[static_cast<std::size_t>(output)].range, value));
}

void CPluginMIDIMapping::FillMessage(std::int32_t channel, std::int32_t number, std::uint32_t value,
                                     MIDI::IMIDIEvent& out)
{
    out.SetSize(3);
    out.SetTimeStamp(0.0);
    std::uint8_t* data = out.GetData();
    // The senders reuse one event for many messages, so the status byte is cleared before the kind
    // and channel are written into it.
    data[0] = 0;
    MIDI::SetMessageKind(out, MIDI::kMIDIControlChange);
    MIDI::SetChannel(out, channel);
    MIDI::SetDataByte1(out, number);
    MIDI::SetDataByte2(out, static_cast<int>(value));
}

bool CPluginMIDIMapping::MakeInputParamCCMessage(std::int32_t input, MIDI::IMIDIEvent& out)
{
    // Must come before `entry` is bound below, so that the checks and the conversion use the same
    // settings.
    TakeSharedSettings();
    if (input < 0 || input >= static_cast<std::int32_t>(m_blockSettings.inputs.size()))
        return false;
    const CCMapEntry& entry = m_blockSettings.inputs[static_cast<std::size_t>(input)];
    HostParams* params = m_hostParams.load(std::memory_order_acquire);
    // Channel 0 means any channel when receiving, which names none to send on, so such an input
    // only listens.
    if (!entry.enabled || !m_controller.IsMIDIOutForInputParamsEnabled() || entry.channel == 0 || params == nullptr)
        return false;
    const DataModel::ICaptureParam* param = params->GetAt(input);
    if (param == nullptr)
        return false;
    const std::uint32_t cc = InputParamValueToCC(input, param->GetValue());
    std::uint32_t& lastSent = m_lastSentInputs[static_cast<std::size_t>(input)];
    // Compares control values, not parameter values, so a move too small to change the 7-bit step
    // sends nothing.
    if (cc == lastSent)
        return false;
    // Counted as sent as soon as `out` is filled. A caller that drops the message will not get
    // this value again until it changes or the last-sent values are reset.
    lastSent = cc;
    FillMessage(entry.channel, entry.number, cc, out);
    return true;
}

bool CPluginMIDIMapping::MakeOutputParamCCMessage(std::int32_t output, double value, MIDI::IMIDIEvent& out)
{
    TakeSharedSettings();
    if (output < 0 || output >= static_cast<std::int32_t>(m_blockSettings.outputs.size()))
        return false;
    const CCMapEntry& entry = m_blockSettings.outputs[static_cast<std::size_t>(output)];
    if (!entry.enabled)
        return false;
    // The value comes from the caller, as the outputs have no host parameter to read here.
    const std::uint32_t cc = OutputParamValueToCC(output, value);
    std::uint32_t& lastSent = m_lastSentOutputs[static_cast<std::size_t>(output)];
    if (cc == lastSent)
        return false;
    lastSent = cc;
    FillMessage(entry.channel, entry.number, cc, out);
    return true;
}

void CPluginMIDIMapping::SendInputParamMessages(MIDI::IMIDITarget& target)
{
    // Done before the switch is tested, so a requested reset is carried out even while MIDI out
    // for inputs is off.
    TakeLastSentReset();
    if (!m_controller.IsMIDIOutForInputParamsEnabled())
        return;
    MIDI::CMIDIEvent message;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(m_blockSettings.inputs.size()); ++i)
    {
        if (MakeInputParamCCMessage(i, message))
            target.ReceiveEvent(message);
    }
}

[[gnu::hot]] void CPluginMIDIMapping::SendOutputParamMessages(const Containers::IConstValueVector<double>& outputValues,
                                                 MIDI::IMIDITarget& target)
{
    TakeLastSentReset();
    // Taken before the test below, or an output that was just enabled would go unnoticed: with
    // none enabled, the loop that also takes settings is never reached.
    TakeSharedSettings();
    if (!m_blockSettings.anyOutputEnabled)
        return;
    MIDI::CMIDIEvent message;
    // The two counts may differ; only outputs with both a value and a setting are visited.
    const std::int32_t count =
        std::min(outputValues.GetCount(), static_cast<std::int32_t>(m_blockSettings.outputs.size()));
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (MakeOutputParamCCMessage(i, outputValues.GetValue(i), message))
            target.ReceiveEvent(message);
    }
}

bool CPluginMIDIMapping::PublishReceivedMessage()
{
    const std::uint64_t packed = m_received.load(std::memory_order_acquire);
    const auto sequence = static_cast<std::uint32_t>(packed >> 32);
    // Compares the sequence, not the bytes, so the same control change received twice is still
    // published twice if a call falls between. Several arrivals between two calls give one
    // message, the latest.
    if (sequence == m_publishedSequence)
        return false;
    // Touched only by this method, so it needs no atomic as long as one thread does the
    // publishing.
    m_publishedSequence = sequence;
    m_controller.GetLastCCMessage().SetMessage(UnpackReceived(packed), true);
    return true;
}

} // namespace Orvex::Audio::Plugin
