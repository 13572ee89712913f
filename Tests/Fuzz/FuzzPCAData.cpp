// libFuzzer entry for a saved principal-component analysis (a custom property
// value of a skin model): the first byte chooses the form, 'x' the XML text
// of a state, anything else the memory data object's binary form.
// Seeds: Tests/Data/fuzz/FuzzPCAData.
//
// Besides running clean under the sanitizers, every input must satisfy:
// - a refused value is left empty;
// - an accepted value writes a form that reads back equal.
#include "Orvex/AppEngine/SkinModel/ModelActions/CPCADataPropertyValue.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

using Orvex::AppEngine::ModelActions::CPCADataPropertyValue;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadAndCheck(const Orvex::Serialization::IReadDataStream& stream)
{
    CPCADataPropertyValue value;
    if (!value.DeSerializeFrom(stream))
    {
        Check(value.GetValuesCount() == 0 && value.GetVariablesCount() == 0);
        return;
    }
    Orvex::Serialization::CMemDataObject written;
    Check(value.SerializeTo(written));
    CPCADataPropertyValue again;
    Check(again.DeSerializeFrom(written));
    Check(again.IsEqual(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    if (data[0] == 'x')
    {
        Orvex::Serialization::CXmlDataObject xml("Root", 0);
        if (xml.Parse(reinterpret_cast<const char*>(data + 1), size - 1))
            ReadAndCheck(xml);
        return 0;
    }
    Orvex::Serialization::CMemDataObject object;
    std::size_t consumed = size - 1;
    if (object.ReadBinary(data + 1, consumed))
        ReadAndCheck(object);
    return 0;
}
