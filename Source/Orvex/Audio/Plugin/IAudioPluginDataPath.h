#pragma once

namespace Orvex::Audio::Plugin
{

// The files and folders of one plug-in module: its data folder beside the
// module and its per-user folders. Texts are owned by the paths object;
// callers copy them. Folder paths end with one '/', except GetDataPath.
class IAudioPluginDataPath
{
public:
    virtual const char* GetModelFilePath() const = 0;
    virtual const char* GetSharedModelFilePath() const = 0;
    virtual const char* GetGlobalModelFilePath() const = 0;
    virtual const char* GetManualFilePath() const = 0;
    virtual const char* GetAboutFilePath() const = 0;
    virtual const char* GetDefaultSkinFilePath() const = 0;
    virtual const char* GetDataPath() const = 0;
    virtual const char* GetPresetsPath() const = 0;
    virtual const char* GetSkinsPath() const = 0;
    virtual const char* GetLegalPath() const = 0;
    virtual const char* GetGlobalPreferencesFilePath() const = 0;
    virtual const char* GetUserSettingsPath() const = 0;
    virtual const char* GetUserDataPath() const = 0;
    virtual const char* GetUserPresetsPath() const = 0;
    virtual const char* GetUserSkinsPath() const = 0;
    virtual const char* GetPluginId() const = 0;
    virtual ~IAudioPluginDataPath() = default;
};

} // namespace Orvex::Audio::Plugin
