#pragma once

#include "Orvex/Containers/IConstVector.h"

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::Audio::Plugin
{

class IAudioPluginDataPath;
class IAudioPluginDefaultSettings;

// What every plug-in instance of a module shares: its folders and its
// default settings. One per process.
class IStaticSettings
{
public:
    using ParamInfos = Containers::IConstVector<DataModel::Objects::IConstParamInfo>;

    // The first call prepares the default settings for these parameters, with
    // the deliverable's default output refresh rate, and loads them; later
    // calls do nothing.
    virtual void Init(const ParamInfos& inputs, const ParamInfos& outputs, double defaultOutputRefreshRate) = 0;
    virtual IAudioPluginDefaultSettings& GetDefaultSettings() = 0;
    virtual const IAudioPluginDataPath& GetDataPath() const = 0;
    virtual ~IStaticSettings() = default;
};

} // namespace Orvex::Audio::Plugin
