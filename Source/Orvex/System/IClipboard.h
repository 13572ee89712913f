#pragma once

#include "Orvex/Containers/IConstValueIterator.h"

#include <cstdint>

namespace Orvex::Core
{
class IConstBuffer;
}

namespace Orvex::System
{

// A clipboard seen as byte blocks stored under format names: the system
// clipboard (CClipboard) or the data object of a drag and drop. Format names
// are UTF-8; "Orvex::Win32::CF_UNICODETEXT" and "Orvex::Win32::CF_HDROP" name
// the predefined UTF-16 text and file-list formats.
class IClipboard
{
public:
    // Removes every format.
    virtual bool Clear() = 0;
    // Stores a copy of `size` bytes under the format. False for null data or a
    // size of 0 or less. Adds to what is there: call Clear first to replace it.
    virtual bool SetData(const void* data, std::int32_t size, const char* formatName) = 0;
    virtual bool HasFormat(const char* formatName) = 0;
    // Changes whenever the clipboard's content changes.
    virtual std::uint32_t GetSequenceNumber() = 0;
    // A new buffer over the format's bytes, owned by the caller; null when the
    // format is absent or the clipboard cannot be reached.
    virtual Core::IConstBuffer* GetData(const char* formatName) = 0;
    // A new iterator over the names of the formats present, in the order they
    // were stored, owned by the caller; null when the clipboard cannot be
    // reached. The clipboard stays open until the iterator is deleted.
    virtual Containers::IConstValueIterator<const char*>* GetFormats() = 0;
    virtual ~IClipboard() = default;
};

} // namespace Orvex::System
