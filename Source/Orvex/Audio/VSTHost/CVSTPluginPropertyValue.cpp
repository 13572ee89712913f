#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/TPluginFilePropertyValueImpl.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTStateData.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::VSTHost
{

std::string SVSTPluginFormat::GetDefaultFolders()
{
    return PluginHost::GetDefaultVSTFolder();
}

PluginHost::CPluginPathCache& SVSTPluginFormat::GetPathCache()
{
    return PluginHost::GetVSTPathCache();
}

CVSTPluginAdapter* SVSTPluginFormat::Create(const char* path, ID id)
{
    return CreateVSTPluginAdapter(path, id);
}

SVSTPluginFormat::ID SVSTPluginFormat::GetLoadedID(const Adapter& adapter, ID)
{
    return adapter.GetUniqueID();
}

bool SVSTPluginFormat::HoldsPlugin(const char* path, ID id)
{
    return ProbeVSTPluginID(path, id);
}

void SVSTPluginFormat::WriteID(Serialization::IWriteDataStream& stream, const char* key, ID id)
{
    stream.WriteInt(key, id);
}

bool SVSTPluginFormat::ReadID(const Serialization::IReadDataStream& stream, const char* key, ID& id)
{
    return stream.ReadInt(key, id);
}

CVSTPluginPropertyValue::CVSTPluginPropertyValue() = default;

CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other) = default;

CVSTPluginPropertyValue::~CVSTPluginPropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValue::Clone() const
{
    return new CVSTPluginPropertyValue(*this);
}

} // namespace Orvex::Audio::VSTHost

template class Orvex::Audio::PluginHost::TPluginFilePropertyValue<Orvex::Audio::VSTHost::SVSTPluginFormat>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;
