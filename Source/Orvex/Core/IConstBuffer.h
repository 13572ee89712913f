#pragma once

#include <cstddef>

namespace Orvex::Core
{

// Read-only bytes handed out by a data source (a clipboard format, a dropped
// data object). The receiver owns the buffer and deletes it.
class IConstBuffer
{
public:
    // The first byte, or null when the buffer holds none.
    virtual const void* GetData() = 0;
    // The number of bytes readable from GetData.
    virtual std::size_t GetSize() = 0;
    virtual ~IConstBuffer() = default;
};

} // namespace Orvex::Core
