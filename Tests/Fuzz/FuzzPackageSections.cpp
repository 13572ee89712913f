// libFuzzer entry for the sections of an exported package: the process info
// ("audio_config"), the product info ("plugin") and the package info
// ("package"), from XML text or, when the input starts with the memory data
// object's magic, from its binary form. Seeds: Tests/Data/fuzz/FuzzPackageSections.
#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/FilterProductInfoUtils.h"
#include "Orvex/Audio/DSP/ProcessInfoUtils.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace
{

using namespace Orvex::Audio;
using Orvex::Serialization::IReadDataStream;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Every description a read process info holds stays within the read bounds.
void CheckProcessInfo(const DSP::IIOConfiguration& configuration)
{
    const int limit = DSP::ProcessInfoUtils::kMaxStoredCount;
    Check(configuration.GetInputs().GetCount() <= limit && configuration.GetOutputs().GetCount() <= limit);
    for (const auto* busses : {&configuration.GetInputBusses(), &configuration.GetOutputBusses()})
        for (int i = 0; i < busses->GetCount(); ++i)
            Check(busses->GetAt(i)->GetChannelsCount() >= 0 && busses->GetAt(i)->GetName() != nullptr);
}

class CSectionReader : public Orvex::Serialization::IDeSerialize
{
public:
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        DSP::CFilterProductInfo product;
        DSP::ReadFilterProductInfo(stream, product);
        Check(product.GetCategory() >= 0 && product.GetCategory() < DSP::kFilterCategoriesCount);
        Plugin::CPackageInfo package;
        package.DeSerializeFrom(stream);
        return true;
    }
};

void ReadSections(const IReadDataStream& stream)
{
    DSP::CProcessInfo info(2, 2);
    DSP::ProcessInfoUtils::ReadProcessInfo(stream, "audio_config", info);
    CheckProcessInfo(info);
    for (int i = 0; i < info.GetIOConfigurations().GetCount(); ++i)
        CheckProcessInfo(*info.GetIOConfigurations().GetAt(i));
    CSectionReader sections;
    stream.ReadObject("plugin", sections);
    stream.ReadObject("package", sections);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp(data, "OvMm", 4) == 0)
    {
        Orvex::Serialization::CMemDataObject object;
        std::size_t consumed = size;
        if (object.ReadBinary(data, consumed))
            ReadSections(object);
        return 0;
    }
    Orvex::Serialization::CXmlDataObject object("Package", 0);
    if (object.Parse(reinterpret_cast<const char*>(data), size))
        ReadSections(object);
    return 0;
}
