/*
 * Turns a module path into a hosted plug-in value: the iterator offers each audio class through a
 * factory, and the chosen factory builds a value by loading that class.
 */
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyLoader.h"

#include "Orvex/Audio/PluginHost/ShellPluginSelection.h"
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"
#include "Orvex/Runtime/TStaticFactory.h"

#include <cstring>
#include <memory>
#include <string>

namespace Orvex::Audio::VST3Host
{

DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyValueFactory::CreateValue() const
{
    auto value = std::make_unique<CVST3PluginPropertyValue>();
    // A failed load destroys the half-made value here; on success, release hands ownership to the
    // caller.
    if (!value->Load(m_path.GetString(), m_classID))
        return nullptr;
    return value.release();
}

PluginHost::IAudioPluginPropertyValueFactory* CVST3PluginPropertyValueFactory::Clone() const
{
    // The copy owns its name, path and class ID, so it outlasts the iterator's next step.
    return new CVST3PluginPropertyValueFactory(GetName(), m_path.GetString(), m_classID);
}

void CVST3PluginPropertyValueFactory::Set(const char* name, const Steinberg::FUID& classID)
{
    m_name = Core::CCharString(name != nullptr ? name : "");
    m_classID = classID;
}

const PluginHost::IAudioPluginPropertyValueFactory* CVST3PluginIterator::GetValue() const
{
    // The class name field need not be terminated.
    const Steinberg::PClassInfo& info = m_classes.classInfo;
    const std::string name(info.name, strnlen(info.name, sizeof(info.name)));
    // The one mutable factory is overwritten on each call, so a caller that keeps an item must
    // Clone it first. The path stays as the constructor set it.
    m_factory.Set(name.c_str(), Steinberg::FUID::fromTUID(info.cid));
    return &m_factory;
}

DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyLoader::Load(const char* path)
{
    CVST3PluginIterator plugins(path);
    return PluginHost::CreateChosenPluginValue(0, plugins, path, "VST3");
}

} // namespace Orvex::Audio::VST3Host

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VST3Host::CVST3PluginPropertyLoader,
                                               Orvex::DataModel::Objects::IDynamicPropertyValueLoader>;
