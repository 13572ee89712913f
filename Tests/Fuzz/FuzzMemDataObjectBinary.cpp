// Fuzz target for the reader of the memory data object's binary form, the
// messages that arrive over TCP from other instances. Seeds: Tests/Data/fuzz/binary.
//
// Besides running clean under the sanitizers, every input must satisfy:
// - a failed read consumes nothing;
// - a successful read consumes no more than it was given, and the object it
//   built writes back a form of the size consumed that reads again to the
//   same size (names met twice excepted, as only the first value is kept);
// - a single value read from the same bytes never consumes more than given.
#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/CMemDataObject.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace
{

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using Orvex::Serialization::CDataBuffer;
    using Orvex::Serialization::CMemDataObject;

    CMemDataObject object;
    std::size_t consumed = size;
    if (!object.ReadBinary(data, consumed))
    {
        Check(consumed == 0);
    }
    else
    {
        Check(consumed >= CMemDataObject::kHeaderSize && consumed <= size);

        std::vector<unsigned char> form(object.GetBinarySize());
        std::size_t written = form.size();
        Check(object.WriteBinary(form.data(), written));
        Check(written == form.size());
        Check(written <= consumed);

        CMemDataObject again;
        std::size_t reread = form.size();
        Check(again.ReadBinary(form.data(), reread));
        Check(reread == form.size());
        Check(again.GetBinarySize() == form.size());

        // A buffer one byte short is refused.
        if (!form.empty())
        {
            std::size_t shortSize = form.size() - 1;
            Check(!object.WriteBinary(form.data(), shortSize) && shortSize == 0);
        }

        const CMemDataObject copy(object);
        Check(copy.GetBinarySize() <= object.GetBinarySize());
    }

    CDataBuffer value;
    std::size_t valueConsumed = size;
    if (value.ReadBinary(data, valueConsumed))
        Check(valueConsumed >= 1 && valueConsumed <= size && value.GetBinarySize() <= valueConsumed);
    else
        Check(valueConsumed == 0 && value.GetType() == CDataBuffer::eNone);
    return 0;
}
