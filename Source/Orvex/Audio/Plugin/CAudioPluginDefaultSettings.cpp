/*
 * Keeps a plug-in's global preferences and stores them as an XML document at the path the data
 * path object names. Load first puts defaults in place and then reads the file over them; Save
 * writes the present state through SerializeTo. SetParamInfos sizes the mapping lists and fills
 * them with defaults, so it belongs before Load, whose mappings it would otherwise overwrite. The
 * skin, the input mappings and the output mappings have a lock each, and no method holds two at
 * once.
 */
#include "Orvex/Audio/Plugin/CAudioPluginDefaultSettings.h"

#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/MIDICCSettingsCopy.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TVectorDeSerializer.h"
#include "Orvex/Serialization/TVectorSerializer.h"
#include "Orvex/System/FilesAndFolders.h"

#include <algorithm>
#include <memory>

namespace Orvex::Audio::Plugin
{

using Lock = Core::TScopedLock<System::CCriticalSection>;

namespace
{
// Both names are part of the stored format: writing and reading share them, and existing files
// depend on them.
constexpr const char* kItemPrefix = "item";
constexpr const char* kRootName = "GlobalSettings";

// The mapping of parameter i: its whole range, on the channel and number given.
void MapParameter(IMIDICCSetting& setting, const DataModel::Objects::CParamInfo& info, int channel, int number,
                  bool automation)
{
    setting.SetChannel(channel);
    setting.SetMIDIEnabled(false);
    setting.SetAutomationEnabled(automation);
    setting.SetNumber(number);
    // Positions 0 and 1 are the two ends of the parameter's travel, so the limits are in the
    // parameter's own units.
    setting.SetMin(info.GetPositionMapper().PositionToValue(0.0));
    setting.SetMax(info.GetPositionMapper().PositionToValue(1.0));
}

// Numbers run 0..127 (or from firstNumber), then on to the next channel;
// channel 17 wraps to 1.
void MapOnChannels(IAudioPluginDefaultSettings::CCSettings& target,
                   const CAudioPluginDefaultSettings::ParamInfos& infos, int firstNumber, bool automation)
{
    // The list and the parameter infos may differ in length; the shorter one bounds both indexes.
    const std::int32_t count = std::min(target.GetCount(), static_cast<std::int32_t>(infos.size()));
    int channel = 1;
    int number = firstNumber;
    for (std::int32_t i = 0; i < count; ++i)
    {
        MapParameter(*target.GetAt(i), infos[static_cast<std::size_t>(i)], channel, number, automation);
        // Starting at number 1, parameters 0 to 126 get numbers 1 to 127 on channel 1, and
        // parameter 127 gets number 0 on channel 2. Later channels use all 128 numbers, as only
        // the first one starts at firstNumber.
        if (number == 127)
        {
            number = 0;
            channel = channel == 16 ? 1 : channel + 1;
        }
        else
            ++number;
    }
}

template <typename TCollection>
void Resize(TCollection& collection, std::size_t count)
{
    collection.GetStorage().SetSize(static_cast<std::int32_t>(count), true);
}
} // namespace

CAudioPluginDefaultSettings::CAudioPluginDefaultSettings(const IAudioPluginDataPath& dataPath)
    : m_skinFile(dataPath.GetDefaultSkinFilePath()), m_dataPath(dataPath), m_dataFolder(dataPath.GetDataPath())
{
}

CAudioPluginDefaultSettings::~CAudioPluginDefaultSettings() = default;

void CAudioPluginDefaultSettings::SetDefaultOutputRefreshRate(double rate)
{
    // Changes only the fallback. The rate in use takes it over at the next Load, or when complete
    // settings of version 2 or below are read.
    m_defaultOutputRefreshRate = rate;
}

void CAudioPluginDefaultSettings::SetParamInfos(const ParamInfos& inputs, const ParamInfos& outputs)
{
    {
        // Infos, size and defaults change under one lock, so a reader of the mappings never meets
        // a new size with old contents. The block ends before the output lock is taken.
        const Lock lock(m_inputLock);
        m_inputInfos = inputs;
        Resize(m_inputSettings, inputs.size());
        MakeDefaultInputCCSettings(m_inputSettings);
    }
    const Lock lock(m_outputLock);
    m_outputInfos = outputs;
    Resize(m_outputSettings, outputs.size());
    MakeDefaultOutputCCSettings(m_outputSettings);
}

void CAudioPluginDefaultSettings::MakeDefaultInputCCSettings(CCSettings& target) const
{
    // Takes no lock itself: SetParamInfos and Load hold the input lock around the call.
    const std::int32_t count = std::min(target.GetCount(), static_cast<std::int32_t>(m_inputInfos.size()));
    // From 128 parameters on the mappings spread over channels from 1: with 200 parameters, number
    // 130 in the list gets channel 2, number 2. Below that, all share channel 0 and the number is
    // the index, which then stays within 0 to 127.
    if (count >= 128)
    {
        MapOnChannels(target, m_inputInfos, 0, true);
        return;
    }
    for (std::int32_t i = 0; i < count; ++i)
        MapParameter(*target.GetAt(i), m_inputInfos[static_cast<std::size_t>(i)], 0, i, true);
}

void CAudioPluginDefaultSettings::MakeDefaultOutputCCSettings(CCSettings& target) const
{
    // Outputs differ from inputs in three ways: they are spread over channels whatever their
    // count, they start at number 1, and automation is off.
    MapOnChannels(target, m_outputInfos, 1, false);
}

void CAudioPluginDefaultSettings::SetSkinFile(const char* path)
{
    const Lock lock(m_skinLock);
    m_skinFile = path;
}

void CAudioPluginDefaultSettings::GetSkinFile(char*& path) const
{
    const Lock lock(m_skinLock);
    // The caller gets a copy made under the lock, not a pointer into a string that SetSkinFile may
    // replace.
    path = m_skinFile.Duplicate();
}

void CAudioPluginDefaultSettings::GetDefaultSkinFile(char*& path) const
{
    path = Core::CCharString(m_dataPath.GetDefaultSkinFilePath()).Duplicate();
}

void CAudioPluginDefaultSettings::SetInputCCSettings(const ConstCCSettings& settings)
{
    const Lock lock(m_inputLock);
    CopyMIDICCSettings(settings, m_inputSettings);
    // Comes after the copy, so listeners are told of complete mappings; the lock is still held at
    // this point.
    m_inputChanged.Notify();
}

void CAudioPluginDefaultSettings::SetOutputCCSettings(const ConstCCSettings& settings)
{
    const Lock lock(m_outputLock);
    CopyMIDICCSettings(settings, m_outputSettings);
    m_outputChanged.Notify();
}

void CAudioPluginDefaultSettings::GetInputCCSettings(CCSettings& target) const
{
    const Lock lock(m_inputLock);
    CopyMIDICCSettings(m_inputSettings, target);
}

void CAudioPluginDefaultSettings::GetOutputCCSettings(CCSettings& target) const
{
    const Lock lock(m_outputLock);
    CopyMIDICCSettings(m_outputSettings, target);
}

void CAudioPluginDefaultSettings::SetOutputRefreshRate(double rate)
{
    // Setting the same rate again is silent, so a listener that writes the value back starts no
    // endless round of notifications.
    if (rate == m_outputRefreshRate)
        return;
    m_outputRefreshRate = rate;
    m_refreshRateChanged.Notify();
}

void CAudioPluginDefaultSettings::SetMIDIOutForInputParams(bool on)
{
    if (on == m_midiOutForInputParams)
        return;
    m_midiOutForInputParams = on;
    m_midiOutChanged.Notify();
}

bool CAudioPluginDefaultSettings::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteInt("version", kVersion);
    {
        const Lock lock(m_skinLock);
        // A local copy is made relative; the member keeps its path as it was.
        Core::CCharString skin(m_skinFile);
        // Inside the data folder the skin is stored relative, so the module
        // can move with its data.
        CoreUtilities::MakeRelativePath(skin, m_dataFolder.GetString());
        // The write stands before "&& ok" here and below, so a failed entry does not keep the
        // later ones from being written.
        ok = stream.WriteString("skinFile", skin.GetString()) && ok;
    }
    {
        const Lock lock(m_inputLock);
        ok = stream.WriteObject("inputCCSettings", Serialization::TVectorSerializer<InputCCSettings::Storage>(
                                                       m_inputSettings.GetStorage(), kItemPrefix)) &&
             ok;
    }
    {
        const Lock lock(m_outputLock);
        ok = stream.WriteObject("outputCCSettings", Serialization::TVectorSerializer<OutputCCSettings::Storage>(
                                                        m_outputSettings.GetStorage(), kItemPrefix)) &&
             ok;
    }
    ok = stream.WriteDouble("outputRefreshRate", m_outputRefreshRate) && ok;
    ok = stream.WriteInt("programChangeChannel", m_programChangeChannel) && ok;
    ok = stream.WriteBool("midiOutForInputParamsEnabled", m_midiOutForInputParams) && ok;
    return ok;
}

bool CAudioPluginDefaultSettings::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // An incremental stream may hold just some of the entries. Missing ones are then no failure,
    // and the fallbacks meant for old files are not applied.
    const bool partial = stream.IsIncremental();
    std::int32_t version = 0;
    // A missing version stays 0 and is treated like the oldest format.
    bool ok = stream.ReadInt("version", version);
    char* text = nullptr;
    if (stream.ReadString("skinFile", text))
    {
        Core::CCharString skin(text, true);
        // Undoes the relative form SerializeTo stores, against the data folder of this run. The
        // lock is needed only for the assignment that follows.
        CoreUtilities::MakeAbsolutePath(skin, m_dataFolder.GetString());
        const Lock lock(m_skinLock);
        m_skinFile = skin;
    }
    else
        ok = false;
    {
        const Lock lock(m_inputLock);
        Serialization::TVectorDeSerializer<InputCCSettings::Storage> reader(m_inputSettings.GetStorage(), kItemPrefix);
        // Reads straight into the stored mappings rather than through SetInputCCSettings, so no
        // change is notified; the same holds for the other values here.
        ok = stream.ReadObject("inputCCSettings", reader) && ok;
    }
    {
        const Lock lock(m_outputLock);
        Serialization::TVectorDeSerializer<OutputCCSettings::Storage> reader(m_outputSettings.GetStorage(),
                                                                             kItemPrefix);
        ok = stream.ReadObject("outputCCSettings", reader) && ok;
    }
    // Entries came in with later versions: a complete version 3 file has its refresh rate read,
    // but its program change channel set to -1. Version 2 gets the default rate as well.
    if (version > 2 || partial)
        ok = stream.ReadDouble("outputRefreshRate", m_outputRefreshRate) && ok;
    else
        m_outputRefreshRate = m_defaultOutputRefreshRate;
    if (version > 3 || partial)
        ok = stream.ReadInt("programChangeChannel", m_programChangeChannel) && ok;
    else
        m_programChangeChannel = -1;
    // A missing flag never counts as a failure: a complete stream without it turns the option off,
    // an incremental one leaves it alone.
    if (!stream.ReadBool("midiOutForInputParamsEnabled", m_midiOutForInputParams) && !partial)
        m_midiOutForInputParams = false;
    return ok || partial;
}

void CAudioPluginDefaultSettings::Load()
{
    const char* path = m_dataPath.GetGlobalPreferencesFilePath();
    // Without a file path nothing happens at all, not even the return to defaults.
    if (path == nullptr || path[0] == '\0')
        return;
    {
        // The skin, mappings and rate go back to defaults before the file is opened, so they hold
        // known values when it cannot be loaded.
        const Lock lock(m_skinLock);
        m_skinFile = m_dataPath.GetDefaultSkinFilePath();
    }
    {
        const Lock lock(m_inputLock);
        MakeDefaultInputCCSettings(m_inputSettings);
    }
    {
        const Lock lock(m_outputLock);
        MakeDefaultOutputCCSettings(m_outputSettings);
    }
    m_outputRefreshRate = m_defaultOutputRefreshRate;
    Serialization::CXmlDataObject document(kRootName, 0);
    if (document.LoadFile(path))
        DeSerializeFrom(document);
}

void CAudioPluginDefaultSettings::Save()
{
    const char* path = m_dataPath.GetGlobalPreferencesFilePath();
    if (path == nullptr || path[0] == '\0')
        return;
    const Core::CCharString folder(CoreUtilities::GetFolderPath(path), true);
    // The folder may not exist before the first save. If it cannot be made, no document is built
    // and nothing is written.
    if (!System::CreateFolder(folder.GetString()))
        return;
    Serialization::CXmlDataObject document(kRootName, 0);
    SerializeTo(document);
    document.SaveFile(path);
}

} // namespace Orvex::Audio::Plugin
