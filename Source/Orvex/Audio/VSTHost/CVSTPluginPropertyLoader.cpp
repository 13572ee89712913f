#include "Orvex/Audio/VSTHost/CVSTPluginPropertyLoader.h"

#include "Orvex/Audio/PluginHost/PluginLoadError.h"
#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Runtime/TStaticFactory.h"

#include <memory>

namespace Orvex::Audio::VSTHost
{

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValueFactory::CreateValue() const
{
    if (m_id < 0)
        return nullptr;
    auto value = std::make_unique<CVSTPluginPropertyValue>();
    if (!value->Load(m_path.GetString(), m_id))
        return nullptr;
    return value.release();
}

PluginHost::IAudioPluginPropertyValueFactory* CVSTPluginPropertyValueFactory::Clone() const
{
    return new CVSTPluginPropertyValueFactory(GetName(), m_path.GetString(), m_id);
}

const PluginHost::IAudioPluginPropertyValueFactory* CVSTPluginIterator::GetValue() const
{
    m_factory.Set(m_shell.GetName().c_str(), m_shell.GetID());
    return &m_factory;
}

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyLoader::Load(const char* path)
{
    CVSTPluginIterator plugins(path);
    plugins.First();
    if (!plugins.IsDone())
    {
        std::unique_ptr<PluginHost::IAudioPluginPropertyValueFactory> chosen(
            PluginHost::SelectShellPlugin(0, plugins, "VST"));
        if (chosen == nullptr)
            return nullptr;
        if (DataModel::Objects::IDynamicPropertyValue* value = chosen->CreateValue())
            return value;
    }
    Core::CCharString name;
    name.Attach(CoreUtilities::GetFileNameWithoutExtension(path != nullptr ? path : ""));
    PluginHost::ShowPluginLoadError(0, name.GetString(), "VST");
    return nullptr;
}

} // namespace Orvex::Audio::VSTHost

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyLoader,
                                               Orvex::DataModel::Objects::IDynamicPropertyValueLoader>;
