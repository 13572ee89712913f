// libFuzzer entry for a persistent sub-skin's saved value (the
// "<id>.persistent_data" entry of a preset or a plug-in state chunk): XML in
// each mode, full or incremental, and the memory object's binary form; the
// value read is written again and compared with a copy of itself, and its
// source goes through the check that decides whether it may load.
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentData.h"
#include "Orvex/AppEngine/SkinBindings/SubSkinSourcePolicy.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace
{

using Orvex::AppEngine::CSubSkinPersistentData;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;

void Exercise(const Orvex::Serialization::IReadDataStream& stream)
{
    CSubSkinPersistentData data;
    data.DeSerializeFrom(stream);
    CMemDataObject written;
    data.SerializeTo(written);
    const std::unique_ptr<Orvex::DataModel::Objects::IDynamicPropertyValue> copy(data.Clone());
    copy->IsEqual(data);
    std::string resolved;
    Orvex::AppEngine::IsAllowedSubSkinSource(data.GetSourceType(), data.GetSource(), "/skins/main",
                                             "<SKIN/>", resolved);
}

} // namespace

// The first byte picks the form (bits 0-1: XML attributes, elements, typed
// elements, memory binary) and incremental XML (bit 2); the rest is the
// saved value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    ++data;
    --size;
    const int form = selector & 3;
    if (form == 3)
    {
        CMemDataObject value;
        std::size_t used = size;
        if (value.ReadBinary(data, used))
            Exercise(value);
        return 0;
    }
    CXmlDataObject document("Value", form);
    if (!document.Parse(reinterpret_cast<const char*>(data), size))
        return 0;
    const CXmlBaseDataObject value(document.GetDocument().RootElement(), form, nullptr, (selector & 4) != 0);
    Exercise(value);
    return 0;
}
