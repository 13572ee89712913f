#pragma once

#include "Orvex/Audio/Plugin/CAudioPluginDefaultSettings.h"
#include "Orvex/Audio/Plugin/IStaticSettings.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/System/CCriticalSection.h"

namespace Orvex::Audio::Plugin
{

class IPackageInfo;

// The static settings over one kind of folder set (TPaths, built from the
// package information): the folders first, then the default settings over
// them. Init may be called by several instances on their own threads.
template <typename TPaths>
class TAudioPluginConfig : public IStaticSettings
{
public:
    // The arguments build the folder set (the package information first).
    template <typename... TArgs>
    explicit TAudioPluginConfig(const IPackageInfo* packageInfo, TArgs... args)
        : m_paths(packageInfo, args...), m_defaults(m_paths)
    {
    }
    TAudioPluginConfig(const TAudioPluginConfig&) = delete;
    TAudioPluginConfig& operator=(const TAudioPluginConfig&) = delete;

    void Init(const ParamInfos& inputs, const ParamInfos& outputs, double defaultOutputRefreshRate) override
    {
        const Core::TScopedLock<System::CCriticalSection> guard(m_lock);
        if (m_initialized)
            return;
        m_initialized = true;
        m_defaults.SetDefaultOutputRefreshRate(defaultOutputRefreshRate);
        m_defaults.SetParamInfos(Copy(inputs), Copy(outputs));
        m_defaults.Load();
    }
    IAudioPluginDefaultSettings& GetDefaultSettings() override { return m_defaults; }
    const IAudioPluginDataPath& GetDataPath() const override { return m_paths; }
    CAudioPluginDefaultSettings& GetSettings() { return m_defaults; }

private:
    static CAudioPluginDefaultSettings::ParamInfos Copy(const ParamInfos& infos)
    {
        CAudioPluginDefaultSettings::ParamInfos copies;
        for (std::int32_t i = 0; i < infos.GetCount(); ++i)
            copies.emplace_back(*infos.GetAt(i));
        return copies;
    }

    TPaths m_paths;
    CAudioPluginDefaultSettings m_defaults;
    System::CCriticalSection m_lock;
    bool m_initialized = false;
};

} // namespace Orvex::Audio::Plugin
