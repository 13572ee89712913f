/*
 * Copies a value's bytes out to a caller, either into a newly allocated array or into a buffer
 * that the caller provides and sizes.
 */
#include "Orvex/Serialization/ByteValue.h"

#include <climits>
#include <cstring>

namespace Orvex::Serialization::ByteValue
{

bool CopyToNewArray(const void* bytes, std::size_t count, unsigned char*& data, std::size_t& size)
{
    if (bytes == nullptr && count > 0)
        return false;
    unsigned char* copy = nullptr;
    if (count > 0)
    {
        copy = new unsigned char[count];
        std::memcpy(copy, bytes, count);
    }
    data = copy;
    size = count;
    return true;
}

bool CopyToNewArray(const void* bytes, std::size_t count, unsigned char*& data, int& size)
{
    if (count > static_cast<std::size_t>(INT_MAX))
        return false;
    // The size_t overload needs its own variable to write to; the INT_MAX check above makes the
    // later cast to int exact.
    std::size_t wideSize = 0;
    if (!CopyToNewArray(bytes, count, data, wideSize))
        return false;
    size = static_cast<int>(wideSize);
    return true;
}

bool CopyToCallerBuffer(const void* bytes, std::size_t count, void* buffer, std::size_t& size)
{
    if (bytes == nullptr && count > 0)
        return false;
    if (buffer == nullptr || size < count)
    {
        // A null buffer is a size query and succeeds, while a 4-byte buffer for 10 bytes fails
        // with size set to 10.
        size = count;
        return buffer == nullptr;
    }
    if (count > 0)
        std::memcpy(buffer, bytes, count);
    size = count;
    return true;
}

} // namespace Orvex::Serialization::ByteValue
