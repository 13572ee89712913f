/*
 * Helpers that lead from a custom property to the hosted plug-in's parameters and turn index and
 * position values into a parameter and its text. The lookups build on each other, from property to
 * value, holder, plug-in, processor and parameter list, and each passes a null on, so callers test
 * only the last result. None of them keeps state or takes a reference.
 */
#include "Orvex/Audio/PluginHost/GUI/PluginSkinActionSupport.h"

#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioProcessor.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/IParamPositionMapper.h"
#include "Orvex/DataModel/Objects/IParamValueToText.h"

#include <cstring>
#include <memory>

namespace Orvex::Audio::PluginHost::SkinActions
{

namespace
{

constexpr const char* kInputPropertyPrefix = "dsp.input_property";

} // namespace

std::string ReadText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetAttribute(name);
    return value != nullptr ? std::string(value) : std::string();
}

const IAudioPluginPropertyValue* GetPluginValue(const DataModel::IConstCaptureCustomProperty* property)
{
    if (property == nullptr)
        return nullptr;
    // The static_cast checks nothing itself, so the GUID asked for has to be that of the type cast
    // to.
    return static_cast<const IAudioPluginPropertyValue*>(
        property->GetValue().GetObject(IAudioPluginPropertyValue::GetStaticTypeGUID()));
}

IAudioPluginPropertyValue::PluginItem* GetPluginItem(const DataModel::IConstCaptureCustomProperty* property)
{
    const IAudioPluginPropertyValue* value = GetPluginValue(property);
    return value != nullptr ? value->GetPlugin() : nullptr;
}

Plugin::IAudioPlugin* GetLoadedPlugin(const DataModel::IConstCaptureCustomProperty* property)
{
    IAudioPluginPropertyValue::PluginItem* item = GetPluginItem(property);
    return item != nullptr ? item->Get() : nullptr;
}

const Containers::IConstVector<DataModel::ICaptureParam>* GetHostedParameters(
    const DataModel::IConstCaptureCustomProperty* property)
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin(property);
    Plugin::IAudioProcessor* processor = plugin != nullptr ? plugin->GetProcessor() : nullptr;
    // This is the address of the processor's own list, not a copy, so it must not be used once the
    // plug-in is gone.
    return processor != nullptr ? &processor->GetConstParameters() : nullptr;
}

const DataModel::ICaptureParam* SelectHostedParameter(const Containers::IConstVector<DataModel::ICaptureParam>& params,
                                                      double indexValue)
{
    // The -1 that RoundIndex returns for unusable values fails the lower bound here, so it needs
    // no test of its own.
    const std::int32_t index = RoundIndex(indexValue);
    return index >= 0 && index < params.GetCount() ? params.GetAt(index) : nullptr;
}

std::int32_t GetInputPropertyIndex(const std::string& pluginPropertyId)
{
    std::string rest = pluginPropertyId;
    const std::size_t length = std::strlen(kInputPropertyPrefix);
    // Every occurrence of the prefix is cut out and the remainder is read as a number:
    // "dsp.input_property3" leaves "3" and gives 3. An id without the prefix is parsed as it
    // stands.
    for (std::size_t at = rest.find(kInputPropertyPrefix); at != std::string::npos;
         at = rest.find(kInputPropertyPrefix))
        rest.erase(at, length);
    int index = -1;
    return Core::CCharString(rest.c_str()).ToInt(&index) ? index : -1;
}

std::int32_t RoundIndex(double value)
{
    // The cast below cuts towards zero, so half is added away from zero first: 2.5 becomes 3.0 and
    // gives 3, -2.5 gives -3, and -0.4 becomes -0.9 and gives 0.
    const double rounded = value >= 0.0 ? value + 0.5 : value - 0.5;
    // Out of range (or NaN) selects nothing rather than overflowing.
    if (!(rounded > -2147483648.0 && rounded < 2147483648.0))
        return -1;
    return static_cast<std::int32_t>(rounded);
}

std::string FormatPosition(const DataModel::Objects::IConstParamInfo& skinInfo, double skinValue,
                           const DataModel::Objects::IConstParamInfo& hostedInfo)
{
    // The position is the common scale of the two parameters, whose value ranges may differ. With
    // linear mappers, 5 in a skin range of 0 to 10 is position 0.5, which is 100 in a hosted range
    // of 0 to 200.
    const double position = skinInfo.GetPositionMapper().ValueToPosition(skinValue);
    const double hostedValue = hostedInfo.GetPositionMapper().PositionToValue(position);
    char* converted = nullptr;
    hostedInfo.GetValueToText().ValueToText(hostedValue, &converted);
    // The converter hands over a buffer that is released here with delete[], on the early return
    // too.
    const std::unique_ptr<char[]> text(converted);
    if (text == nullptr)
        return std::string();
    std::string result(text.get());
    // A null or empty unit is left out together with its space, so the text never gains a trailing
    // blank from it.
    const char* unit = hostedInfo.GetUnit();
    if (unit != nullptr && unit[0] != '\0')
        result.append(" ").append(unit);
    return result;
}

} // namespace Orvex::Audio::PluginHost::SkinActions
