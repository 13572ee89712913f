/*
 * Holds one set of defaults that the plug-in instances of a module read and listen to. An instance
 * copies the values it needs through the getters and connects to the changed events, so that a
 * later setter call can reach it. The current values stand beside what a reset needs: a default
 * refresh rate, a default skin file and copies of the parameter descriptions for the default CC
 * mappings. Scalar getters return the field itself, while the skin file and the CC collections are
 * handed out through an argument of the caller.
 */
#pragma once

#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/IAudioPluginDefaultSettings.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TDynamicCollection.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CMTEventProvider.h"

#include <cstdint>
#include <vector>

namespace Orvex::Audio::Plugin
{
class IAudioPluginDataPath;

// The process-wide defaults of a plug-in module: default skin, MIDI CC
// mapping of the input and output parameters, output refresh rate, program
// change channel, MIDI out for input parameters. Stored in global.pref (root
// "GlobalSettings"). The skin file and the two CC collections have their own
// locks; the CC-changed events fire while that lock is held. Scalars are read
// and written without a lock.
class CAudioPluginDefaultSettings : public virtual IAudioPluginDefaultSettings,
                                    public virtual Serialization::ISerializable
{
public:
    static constexpr std::int32_t kVersion = 4;
    using InputCCSettings = CoreUtilities::TDynamicCollection<CInputMIDICCSetting, IMIDICCSetting>;
    using OutputCCSettings = CoreUtilities::TDynamicCollection<CMIDICCSetting, IMIDICCSetting>;
    using ParamInfos = std::vector<DataModel::Objects::CParamInfo>;

    // dataPath: not owned, outlives the settings.
    explicit CAudioPluginDefaultSettings(const IAudioPluginDataPath& dataPath);
    ~CAudioPluginDefaultSettings() override;
    // Listeners are connected to the events of this very object, and a copy would have none of
    // them.
    CAudioPluginDefaultSettings(const CAudioPluginDefaultSettings&) = delete;
    CAudioPluginDefaultSettings& operator=(const CAudioPluginDefaultSettings&) = delete;

    virtual void SetDefaultOutputRefreshRate(double rate);
    // Copies the parameter descriptions and gives each its default mapping.
    void SetParamInfos(const ParamInfos& inputs, const ParamInfos& outputs);

    void Load() override;
    void Save() override;
    void SetSkinFile(const char* path) override;
    void SetInputCCSettings(const ConstCCSettings& settings) override;
    void SetOutputCCSettings(const ConstCCSettings& settings) override;
    void SetOutputRefreshRate(double rate) override;
    // Stores the channel and raises no event. An instance that read the channel while it was being
    // constructed therefore keeps its old value until it is told otherwise.
    void SetProgramChangeChannel(int channel) override { m_programChangeChannel = channel; }
    void SetMIDIOutForInputParams(bool on) override;
    void GetSkinFile(char*& path) const override;
    void GetInputCCSettings(CCSettings& target) const override;
    void GetOutputCCSettings(CCSettings& target) const override;
    double GetOutputRefreshRate() const override { return m_outputRefreshRate; }
    int GetProgramChangeChannel() const override { return m_programChangeChannel; }
    bool IsMIDIOutForInputParamsEnabled() const override { return m_midiOutForInputParams; }
    void GetDefaultSkinFile(char*& path) const override;
    void MakeDefaultInputCCSettings(CCSettings& target) const override;
    void MakeDefaultOutputCCSettings(CCSettings& target) const override;
    double GetDefaultOutputRefreshRate() const override { return m_defaultOutputRefreshRate; }
    // The event objects are members of these shared settings and outlive a single plug-in
    // instance. Whoever connects a command here must disconnect it before that command is
    // destroyed.
    Core::IEventProvider& GetInputCCSettingsChangedEvent() override { return m_inputChanged; }
    Core::IEventProvider& GetOutputCCSettingsChangedEvent() override { return m_outputChanged; }
    Core::IEventProvider& GetSettingsChangedEvent() override { return m_settingsChanged; }
    Core::IEventProvider& GetOutputRefreshRateChangedEvent() override { return m_refreshRateChanged; }
    Core::IEventProvider& GetMIDIOutForInputParamsChangedEvent() override { return m_midiOutChanged; }

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

private:
    InputCCSettings m_inputSettings;
    OutputCCSettings m_outputSettings;
    Core::CCharString m_skinFile;
    const IAudioPluginDataPath& m_dataPath;
    std::int32_t m_programChangeChannel = -1;
    bool m_midiOutForInputParams = false;
    System::CMTEventProvider m_inputChanged;
    System::CMTEventProvider m_outputChanged;
    System::CMTEventProvider m_settingsChanged;
    System::CMTEventProvider m_refreshRateChanged;
    System::CMTEventProvider m_midiOutChanged;
    // Own copies, so that nothing here refers to the lists a caller passed to SetParamInfos, which
    // may belong to an instance that goes away earlier.
    ParamInfos m_inputInfos;
    ParamInfos m_outputInfos;
    // Mutable, so that const getters can take the locks too.
    mutable System::CCriticalSection m_skinLock;
    mutable System::CCriticalSection m_inputLock;
    mutable System::CCriticalSection m_outputLock;
    Core::CCharString m_dataFolder;
    // The rate in force, separate from the default below. Both start at 50.0, so a reader gets a
    // usable rate before either has been set.
    double m_outputRefreshRate = 50.0;
    double m_defaultOutputRefreshRate = 50.0;
};

} // namespace Orvex::Audio::Plugin
