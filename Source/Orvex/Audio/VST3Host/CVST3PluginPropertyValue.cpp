/*
 * Supplies the VST3 calls behind the shared plug-in file value and instantiates that template for
 * them. Loading and class checks go to CVST3PluginAdapter, while class IDs travel through the
 * streams as text.
 */
#include "Orvex/Audio/VST3Host/CVST3PluginPropertyValue.h"

#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/TPluginFilePropertyValueImpl.h"
#include "Orvex/Audio/VST3Host/CVST3PluginAdapter.h"
#include "Orvex/Audio/VST3Host/CVST3StateData.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <memory>

namespace Orvex::Audio::VST3Host
{

std::string SVST3PluginFormat::GetDefaultFolders()
{
    return PluginHost::GetDefaultVST3Folder();
}

PluginHost::CPluginPathCache& SVST3PluginFormat::GetPathCache()
{
    return PluginHost::GetVST3PathCache();
}

CVST3PluginAdapter* SVST3PluginFormat::Create(const char* path, const ID& id)
{
    return CVST3PluginAdapter::Create(path, id);
}

bool SVST3PluginFormat::HoldsPlugin(const char* path, const ID& id)
{
    return CVST3PluginAdapter::HasClass(path, id);
}

std::string SVST3PluginFormat::GetIDText(const ID& id)
{
    // 32 hexadecimal digits plus the terminator make 33 chars.
    char text[33];
    id.toString(text);
    return text;
}

void SVST3PluginFormat::WriteID(Serialization::IWriteDataStream& stream, const char* key, const ID& id)
{
    stream.WriteString(key, GetIDText(id).c_str());
}

bool SVST3PluginFormat::ReadID(const Serialization::IReadDataStream& stream, const char* key, ID& id)
{
    char* text = nullptr;
    if (!stream.ReadString(key, text))
        return false;
    // ReadString hands over an array that this function must free, hence the array form of
    // unique_ptr.
    const std::unique_ptr<char[]> owned(text);
    // The parse result is not passed on: true means only that the key was read.
    id.fromString(text);
    return true;
}

// Defaulted here rather than in the header, which only forward-declares the adapter and state
// types.
CVST3PluginPropertyValue::CVST3PluginPropertyValue() = default;

CVST3PluginPropertyValue::CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other) = default;

CVST3PluginPropertyValue::~CVST3PluginPropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CVST3PluginPropertyValue::Clone() const
{
    // The copy constructor does all the work, so a new member must copy properly there.
    return new CVST3PluginPropertyValue(*this);
}

} // namespace Orvex::Audio::VST3Host

// The template's bodies come from the Impl header, so this instantiation needs that include.
template class Orvex::Audio::PluginHost::TPluginFilePropertyValue<Orvex::Audio::VST3Host::SVST3PluginFormat>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VST3Host::CVST3PluginPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VST3Host::CVST3PluginPropertyValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;
