// libFuzzer entry for audio blocks received over the network: the memory data
// object's binary form read as an audio data. Seeds: Tests/Data/fuzz/FuzzAudioDataBinary.
#include "FuzzAudioDataChecks.h"

#include "Orvex/Serialization/CMemDataObject.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Orvex::Serialization::CMemDataObject object;
    std::size_t consumed = size;
    if (object.ReadBinary(data, consumed))
        HalvaneFuzz::ReadAndTouchAudioData(object);
    return 0;
}
