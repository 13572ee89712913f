/*
 * Turns a VST 2 file into a property value: the iterator presents the listed plug-ins as
 * factories, the shared chooser takes that iterator, and a factory's CreateValue loads the effect
 * into a new value.
 */
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyLoader.h"

#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"
#include "Orvex/Runtime/TStaticFactory.h"

#include <memory>

namespace Orvex::Audio::VSTHost
{

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValueFactory::CreateValue() const
{
    // The shell listing's ID is -1 once it is done, so a factory filled from it then creates
    // nothing.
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
    // One factory is refilled on each call, so an item wanted after the next call has to be
    // cloned.
    m_factory.Set(m_shell.GetName().c_str(), m_shell.GetID());
    return &m_factory;
}

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyLoader::Load(const char* path)
{
    CVSTPluginIterator plugins(path);
    return PluginHost::CreateChosenPluginValue(0, plugins, path, "VST");
}

} // namespace Orvex::Audio::VSTHost

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyLoader,
                                               Orvex::DataModel::Objects::IDynamicPropertyValueLoader>;
