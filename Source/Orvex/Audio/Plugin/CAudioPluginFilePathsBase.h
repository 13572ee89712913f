#pragma once

#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::Audio::Plugin
{
class IPackageInfo;

// Computes every path of a plug-in module once, from its package information
// (manufacturer, package and component names) and the module file:
// - D, the data folder: the module's folder joined with its file name
//   without extension and " data";
// - M: the manufacturer, "Tollan Audio" when there is none;
// - A, the settings folder: application data / M / module name;
// - U, the user data folder: documents / M / package name (module name when
//   the package has none) / component name (left out when empty).
// A, U and U's "Skins" and "Presets" folders are created. Names that would
// leave their folder count as empty. Never changed after construction.
class CAudioPluginFilePathsBase : public IAudioPluginDataPath
{
public:
    // packageInfo may be null. The module is the one that holds this code.
    explicit CAudioPluginFilePathsBase(const IPackageInfo* packageInfo);
    // The same for the module file at modulePath.
    CAudioPluginFilePathsBase(const IPackageInfo* packageInfo, const char* modulePath);
    ~CAudioPluginFilePathsBase() override;
    CAudioPluginFilePathsBase(const CAudioPluginFilePathsBase&) = delete;
    CAudioPluginFilePathsBase& operator=(const CAudioPluginFilePathsBase&) = delete;

    const char* GetModelFilePath() const override { return m_modelFile.GetString(); }
    const char* GetSharedModelFilePath() const override { return m_sharedModelFile.GetString(); }
    const char* GetGlobalModelFilePath() const override { return m_globalModelFile.GetString(); }
    const char* GetManualFilePath() const override { return m_manualFile.GetString(); }
    const char* GetAboutFilePath() const override { return m_aboutFile.GetString(); }
    const char* GetDefaultSkinFilePath() const override { return m_defaultSkinFile.GetString(); }
    const char* GetDataPath() const override { return m_dataPath.GetString(); }
    const char* GetPresetsPath() const override { return m_presetsPath.GetString(); }
    const char* GetSkinsPath() const override { return m_skinsPath.GetString(); }
    const char* GetLegalPath() const override { return m_legalPath.GetString(); }
    const char* GetGlobalPreferencesFilePath() const override { return m_globalPreferencesFile.GetString(); }
    const char* GetUserSettingsPath() const override { return m_userSettingsPath.GetString(); }
    const char* GetUserDataPath() const override { return m_userDataPath.GetString(); }
    const char* GetUserPresetsPath() const override { return m_userPresetsPath.GetString(); }
    const char* GetUserSkinsPath() const override { return m_userSkinsPath.GetString(); }
    const char* GetPluginId() const override { return m_pluginId.GetString(); }

    static constexpr const char* kDefaultManufacturer = "Tollan Audio";

private:
    void Compute(const IPackageInfo* packageInfo, const char* modulePath);

    Core::CCharString m_modelFile;
    Core::CCharString m_sharedModelFile;
    Core::CCharString m_globalModelFile;
    Core::CCharString m_manualFile;
    Core::CCharString m_aboutFile;
    Core::CCharString m_defaultSkinFile;
    Core::CCharString m_dataPath;
    Core::CCharString m_presetsPath;
    Core::CCharString m_skinsPath;
    Core::CCharString m_legalPath;
    Core::CCharString m_globalPreferencesFile;
    Core::CCharString m_userSettingsPath;
    Core::CCharString m_userDataPath;
    Core::CCharString m_userPresetsPath;
    Core::CCharString m_userSkinsPath;
    Core::CCharString m_pluginId;
};

// The paths of a plug-in module file; adds nothing but its type.
class CAudioPluginDllFilePaths : public CAudioPluginFilePathsBase
{
public:
    using CAudioPluginFilePathsBase::CAudioPluginFilePathsBase;
};

} // namespace Orvex::Audio::Plugin
