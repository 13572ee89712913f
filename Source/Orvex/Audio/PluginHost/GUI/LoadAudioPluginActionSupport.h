#pragma once

// What the files of CLoadAudioPluginAction share: the lock guard of its own
// counters, capture helpers, the mapping table of a property, the clipboard
// entries of a copy and the registry of the presets-folder menus. Private to
// this library.
#include "Orvex/AppEngine/GUIActions/CDirectoryMenuBuilder.h"
#include "Orvex/Audio/PluginHost/CParamsMappingTable.h"
#include "Orvex/Core/TScopedLock.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/GUI/CMenu.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/System/CCriticalSection.h"

#include <map>
#include <memory>
#include <string>

namespace Orvex::Audio::PluginHost::LoadAudioPluginActionSupport
{

using Guard = Core::TScopedLock<System::CCriticalSection>;

// The clipboard entries of a copied plug-in value and of its assigned
// parameters.
inline constexpr const char* kPluginEntry = Runtime::GUIDs::Interface::IAudioPluginPropertyValue;
inline constexpr const char* kMapContext = "PluginParamsMap";
inline constexpr const char* kMapEntry = "";

inline void SetInCapture(DataModel::ICaptureParam& param, double value)
{
    param.BeginCapture();
    param.SetValue(value);
    param.EndCapture();
}

inline std::string FirstEntry(const std::string& list)
{
    return list.substr(0, list.find(';'));
}

inline const CParamsMappingTable* MappingTableOf(const DataModel::IConstCaptureCustomProperty& property)
{
    return static_cast<const CParamsMappingTable*>(
        property.GetValue().GetObject(CParamsMappingTable::GetStaticTypeGUID()));
}

// Where the "Select" menus of the presets folders live: a key names one
// menu and its builder while an action uses it; the program's life.
struct SPresetMenu
{
    explicit SPresetMenu() : menu("Select"), builder(std::make_shared<AppEngine::CDirectoryMenuBuilder>(menu)) {}
    ~SPresetMenu() { builder.reset(); }
    GUI::CMenu menu;
    std::shared_ptr<AppEngine::CDirectoryMenuBuilder> builder;
};

inline std::map<std::string, std::unique_ptr<SPresetMenu>>& PresetMenus()
{
    static std::map<std::string, std::unique_ptr<SPresetMenu>> menus;
    return menus;
}

} // namespace Orvex::Audio::PluginHost::LoadAudioPluginActionSupport
