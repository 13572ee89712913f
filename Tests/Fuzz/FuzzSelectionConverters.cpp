// Selection data offered by other X clients: UTF8_STRING text and
// text/uri-list file lists, and the clipboard blocks read back out (a block
// another program of ours may have stored). Whatever is accepted must
// convert back and forth unchanged.
#include "Platform/Windowing/X11/SelectionConverters.h"

#include <cstdlib>

using namespace Platform::Windowing;
using namespace Platform::Windowing::X11;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const std::uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0)
    {
        if (const std::optional<ClipboardBlock> block = TextBlockFromUtf8(data, size))
        {
            const std::optional<std::string> back = Utf8FromTextBlock(*block);
            const std::size_t length = (size > 0 && data[size - 1] == 0) ? size - 1 : size;
            if (!back || back->size() != length ||
                back->compare(0, length, reinterpret_cast<const char*>(data), length) != 0)
            {
                std::abort();
            }
        }
    }
    else if (mode == 1)
    {
        if (const std::optional<ClipboardBlock> block = FileListBlockFromUriList(data, size))
        {
            const std::optional<std::string> uris = UriListFromFileListBlock(*block);
            if (!uris)
            {
                std::abort();
            }
            const auto again =
                FileListBlockFromUriList(reinterpret_cast<const std::uint8_t*>(uris->data()), uris->size());
            if (!again || *again != *block)
            {
                std::abort();
            }
        }
    }
    else
    {
        const ClipboardBlock block(data, data + size);
        (void)Utf8FromTextBlock(block);
        if (const std::optional<std::string> uris = UriListFromFileListBlock(block))
        {
            if (!FileListBlockFromUriList(reinterpret_cast<const std::uint8_t*>(uris->data()), uris->size()))
            {
                std::abort();
            }
        }
    }
    return 0;
}
