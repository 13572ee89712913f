// libFuzzer entry for a plug-in module's global preferences (global.pref) and
// the DSP-state property value, both read from XML documents a user may edit.
// Seeds: Tests/Data/fuzz/FuzzPluginSettings.
#include "Orvex/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/CDSPStatePropertyValue.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <cstddef>
#include <cstdint>

namespace
{

// Fixed paths: the reader only needs the data folder and the default skin.
struct CFixedPaths : Orvex::Audio::Plugin::IAudioPluginDataPath
{
    const char* GetModelFilePath() const override { return "/data/Model/model.model"; }
    const char* GetSharedModelFilePath() const override { return "/data/Model/shared.model"; }
    const char* GetGlobalModelFilePath() const override { return "/data/Model/global.model"; }
    const char* GetManualFilePath() const override { return "/data/manual.pdf"; }
    const char* GetAboutFilePath() const override { return "/data/About/about.xml"; }
    const char* GetDefaultSkinFilePath() const override { return "/data/Skins/default.xml"; }
    const char* GetDataPath() const override { return "/data"; }
    // The folder getters with a value end in a slash, except GetDataPath, so a file name can be
    // appended to them directly.
    const char* GetPresetsPath() const override { return "/data/Presets/"; }
    const char* GetSkinsPath() const override { return "/data/Skins/"; }
    const char* GetLegalPath() const override { return "/data/Legal/"; }
    // Empty: Load and Save never touch a file here.
    const char* GetGlobalPreferencesFilePath() const override { return ""; }
    const char* GetUserSettingsPath() const override { return ""; }
    const char* GetUserDataPath() const override { return ""; }
    const char* GetUserPresetsPath() const override { return ""; }
    const char* GetUserSkinsPath() const override { return ""; }
    const char* GetPluginId() const override { return "fuzz"; }
};

} // namespace

// Parses the input once, then reads it as two kinds of object and saves each again. No result is
// compared, so a run fails only by crashing or through a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::Serialization::CXmlDataObject document("GlobalSettings", 0);
    // Text that is not accepted as XML ends the run here, so both readers below start from a
    // parsed document.
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;

    // Static, so the paths are built once and outlive each settings object that is constructed
    // from them.
    static const CFixedPaths paths;
    Orvex::Audio::Plugin::CAudioPluginDefaultSettings settings(paths);
    static const Orvex::Audio::Plugin::CAudioPluginDefaultSettings::ParamInfos infos(3);
    // The same infos serve as both arguments, and they are in place before the document is read
    // and while the settings are saved.
    settings.SetParamInfos(infos, infos);
    settings.DeSerializeFrom(document);
    // Saving into a fresh document keeps the parsed one as it was for the second reader below.
    Orvex::Serialization::CXmlDataObject written("GlobalSettings", 0);
    settings.SerializeTo(written);

    Orvex::Audio::Plugin::CDSPStatePropertyValue value;
    // Reads the same document again, this time as a property value, so one input exercises both
    // formats.
    value.DeSerializeFrom(document);
    Orvex::Serialization::CXmlDataObject copy("Value", 0);
    value.SerializeTo(copy);
    return 0;
}
