// libFuzzer entry for audio data read from an XML document.
// Seeds: Tests/Data/fuzz/FuzzAudioDataXml.
#include "FuzzAudioDataChecks.h"

#include "Orvex/Serialization/CXmlDataObject.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::Serialization::CXmlDataObject object("Audio", 0);
    if (object.Parse(reinterpret_cast<const char*>(data), size))
        HalvaneFuzz::ReadAndTouchAudioData(object);
    return 0;
}
