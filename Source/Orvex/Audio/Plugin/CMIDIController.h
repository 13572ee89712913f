#pragma once

#include "Orvex/Audio/Plugin/CMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/CMIDICCMessage.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/IMIDIController.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"

#include <atomic>
#include <cstdint>

namespace Orvex::Audio::Plugin
{

// The MIDI settings of one plug-in instance, sized once at construction. The
// collections never change size afterwards, so the block may hold indexes
// into them.
class CMIDIController : public virtual IMIDIController
{
public:
    using InputCCSettings = CoreUtilities::TDynamicCollection<CInputMIDICCSetting, IMIDICCSetting>;
    using OutputCCSettings = CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting>;

    // inputCount: plug-in input parameters ("Bypass" included); outputCount:
    // the filter's output parameters.
    CMIDIController(std::int32_t inputCount, std::int32_t outputCount);
    CMIDIController(const CMIDIController&) = delete;
    CMIDIController& operator=(const CMIDIController&) = delete;

    // An event of the controller for its owner to notify; nothing here fires
    // it.
    virtual Core::IEventProvider& GetEvent() { return m_event; }

    bool IsMIDIOutForInputParamsEnabled() const override { return m_midiOutForInputParams.load(); }
    void SetMIDIOutForInputParamsEnabled(bool enabled) override { m_midiOutForInputParams.store(enabled); }
    CCSettings& GetInputCCSettings() override { return m_inputSettings; }
    const ConstCCSettings& GetInputCCSettings() const override { return m_inputSettings; }
    CCSettings& GetOutputCCSettings() override { return m_outputSettings; }
    const ConstCCSettings& GetOutputCCSettings() const override { return m_outputSettings; }
    IMIDIActionTriggerSetting& GetNextPresetSetting() override { return m_nextPreset; }
    const IMIDIActionTriggerSetting& GetNextPresetSetting() const override { return m_nextPreset; }
    IMIDIActionTriggerSetting& GetPrevPresetSetting() override { return m_prevPreset; }
    const IMIDIActionTriggerSetting& GetPrevPresetSetting() const override { return m_prevPreset; }
    IMIDICCMessage& GetLastCCMessage() override { return m_lastCC; }

    // The typed forms, for the owner's state and block code.
    InputCCSettings& GetInputCCSettingCollection() { return m_inputSettings; }
    OutputCCSettings& GetOutputCCSettingCollection() { return m_outputSettings; }
    CMIDICCMessage& GetLastCCMessageObject() { return m_lastCC; }
    CMIDIActionTriggerSetting& GetNextPresetTrigger() { return m_nextPreset; }
    CMIDIActionTriggerSetting& GetPrevPresetTrigger() { return m_prevPreset; }

private:
    InputCCSettings m_inputSettings;
    OutputCCSettings m_outputSettings;
    CMIDIActionTriggerSetting m_nextPreset;
    CMIDIActionTriggerSetting m_prevPreset;
    CMIDICCMessage m_lastCC;
    Core::CEventProvider m_event;
    std::atomic<bool> m_midiOutForInputParams{false};
};

} // namespace Orvex::Audio::Plugin
