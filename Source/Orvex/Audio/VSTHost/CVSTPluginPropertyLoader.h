#pragma once

#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValueFactory.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValueLoader.h"

#include <cstdint>

namespace Orvex::Audio::VSTHost
{

// One plug-in of a VST 2 file: its name, the file and the ID that selects it
// (0 for a plain module).
class CVSTPluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVSTPluginPropertyValueFactory(const char* name, const char* path, std::int32_t id)
        : m_name(name != nullptr ? name : ""), m_path(path != nullptr ? path : ""), m_id(id)
    {
    }

    const char* GetName() const override { return m_name.GetString() != nullptr ? m_name.GetString() : ""; }
    // A value holding the loaded plug-in, or null when it cannot be loaded.
    DataModel::Objects::IDynamicPropertyValue* CreateValue() const override;
    IAudioPluginPropertyValueFactory* Clone() const override;

    void Set(const char* name, std::int32_t id)
    {
        m_name = Core::CCharString(name != nullptr ? name : "");
        m_id = id;
    }
    std::int32_t GetID() const { return m_id; }

private:
    Core::CCharString m_name;
    Core::CCharString m_path;
    std::int32_t m_id;
};

// The plug-ins of one VST 2 file as factories, over the shell listing (so
// through the load check). The item handed out changes with every step.
class CVSTPluginIterator : public PluginHost::IAudioPluginFactoryIterator
{
public:
    explicit CVSTPluginIterator(const char* path) : m_factory(nullptr, path, 0), m_shell(path) {}

    bool IsDone() const override { return m_shell.IsDone(); }
    void SetDone() override { m_shell.SetDone(); }
    void First() override { m_shell.First(); }
    void Next() override { m_shell.Next(); }
    const PluginHost::IAudioPluginPropertyValueFactory* GetValue() const override;

private:
    mutable CVSTPluginPropertyValueFactory m_factory;
    CVSTPluginAdapter::CVSTShellIterator m_shell;
};

// Makes a hosted VST 2 value from a dropped file: the user picks a shell's
// sub-plug-in; a file that lists none, or whose plug-in cannot be created,
// shows the load error. The GUI thread.
class CVSTPluginPropertyLoader : public DataModel::Objects::IDynamicPropertyValueLoader
{
public:
    static const char* GetStaticTypeName() { return "CVSTPluginPropertyLoader"; }
    static const char* GetStaticTypeGUID() { return "{E7787AC0-ACF0-4D05-835B-2B2873E09513}"; }

    DataModel::Objects::IDynamicPropertyValue* Load(const char* path) override;
};

} // namespace Orvex::Audio::VSTHost
