#pragma once

#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"

namespace Orvex::Audio::VST3Host
{

// One audio class of a VST3 module: its name, the module and its class ID.
class CVST3PluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVST3PluginPropertyValueFactory(const char* name, const char* path, const Steinberg::FUID& classID)
        : m_name(name != nullptr ? name : ""), m_path(path != nullptr ? path : ""), m_classID(classID)
    {
    }

    const char* GetName() const override { return m_name.GetString() != nullptr ? m_name.GetString() : ""; }
    // A value holding the loaded plug-in, or null when it cannot be loaded.
    DataModel::Objects::IDynamicPropertyValue* CreateValue() const override;
    IAudioPluginPropertyValueFactory* Clone() const override;

    void Set(const char* name, const Steinberg::FUID& classID);
    const Steinberg::FUID& GetClassID() const { return m_classID; }

private:
    Core::CCharString m_name;
    Core::CCharString m_path;
    Steinberg::FUID m_classID;
};

// The audio classes of one VST3 module as factories, over the class listing
// (so through the load check). The item handed out changes with every step.
class CVST3PluginIterator : public PluginHost::IAudioPluginFactoryIterator
{
public:
    explicit CVST3PluginIterator(const char* path) : m_factory(nullptr, path, Steinberg::FUID()), m_classes(path) {}

    bool IsDone() const override { return m_classes.IsDone(); }
    void SetDone() override { m_classes.SetDone(); }
    void First() override { m_classes.First(); }
    void Next() override { m_classes.Next(); }
    const PluginHost::IAudioPluginPropertyValueFactory* GetValue() const override;

private:
    mutable CVST3PluginPropertyValueFactory m_factory;
    CVST3PluginAdapter::CVST3ShellIterator m_classes;
};

// Makes a hosted VST3 value from a dropped module: the user picks one of its
// audio classes; a module that lists none, or whose class cannot be created,
// shows the load error. The GUI thread.
class CVST3PluginPropertyLoader : public DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static const char* GetStaticTypeName() { return "CVST3PluginPropertyLoader"; }
    static const char* GetStaticTypeGUID() { return "{5B0B1FE2-600B-465C-8475-406D0F298701}"; }

    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};

} // namespace Orvex::Audio::VST3Host
