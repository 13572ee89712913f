#pragma once

// What the small plug-in skin actions share: reading their attributes,
// reaching the hosted plug-in through its custom property, and the index and
// text rules of the parameter conversions. Private to this library.
#include "Orvex/Audio/PluginHost/IAudioPluginPropertyValue.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/IEventProvider.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <cstdint>
#include <string>

namespace Orvex::Containers
{
class IConstNamedAttributes;
template <typename T>
class IConstVector;
} // namespace Orvex::Containers

namespace Orvex::DataModel::Objects
{
class IConstParamInfo;
}

namespace Orvex::Audio::Plugin
{
class IAudioPlugin;
}

namespace Orvex::Audio::PluginHost::SkinActions
{

inline constexpr const char* kObjectKind = "object";

// Empty when missing.
std::string ReadText(const Containers::IConstNamedAttributes& attributes, const char* name);

// The property's hosted value, its shared plug-in holder (not counted) and
// the loaded plug-in; null along the way when missing.
const IAudioPluginPropertyValue* GetPluginValue(const DataModel::IConstCaptureCustomProperty* property);
IAudioPluginPropertyValue::PluginItem* GetPluginItem(const DataModel::IConstCaptureCustomProperty* property);
Plugin::IAudioPlugin* GetLoadedPlugin(const DataModel::IConstCaptureCustomProperty* property);

// The parameters of the loaded plug-in's processor; null without one.
const Containers::IConstVector<DataModel::ICaptureParam>* GetHostedParameters(
    const DataModel::IConstCaptureCustomProperty* property);
// The hosted parameter an index parameter's value selects (RoundIndex); null
// outside the list.
const DataModel::ICaptureParam* SelectHostedParameter(const Containers::IConstVector<DataModel::ICaptureParam>& params,
                                                      double indexValue);

// The number after "dsp.input_property" in a plug-in property id; -1 when
// none can be read.
std::int32_t GetInputPropertyIndex(const std::string& pluginPropertyId);

// An index parameter's value rounded half away from zero; -1 outside int.
std::int32_t RoundIndex(double value);

// The hosted parameter's text for a skin parameter's value: the skin value's
// position through the skin's mapper, that position as a hosted value, the
// hosted converter's text and " unit" when there is one; empty without text.
std::string FormatPosition(const DataModel::Objects::IConstParamInfo& skinInfo, double skinValue,
                           const DataModel::Objects::IConstParamInfo& hostedInfo);

// The command on (or off) the value-changed event of an object that may be
// null.
template <typename TObject>
void ConnectValueChanged(TObject* object, Core::ICommand& command)
{
    if (object != nullptr)
        object->GetValueChangedEvent().Connect(&command);
}

template <typename TObject>
void DisconnectValueChanged(TObject* object, Core::ICommand& command)
{
    if (object != nullptr)
        object->GetValueChangedEvent().DisconnectAll(&command);
}

} // namespace Orvex::Audio::PluginHost::SkinActions
