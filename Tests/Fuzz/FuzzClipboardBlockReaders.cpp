// File-list and text blocks as other programs (or a drag from anywhere) hand
// them over: the readers must stay inside the block whatever it holds, and
// what they read must survive being written and read again.
#include "Orvex/Core/CCharString.h"
#include "Orvex/GUI/ClipboardFormatHelpers.h"
#include "Orvex/System/CWin32GlobalDataBuffer.h"
#include "Orvex/System/IClipboard.h"

#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace
{

// One block per name. The block is copied into a vector of its exact size,
// so the sanitizer sees any read past it.
class FuzzClipboard final : public Orvex::System::IClipboard
{
public:
    bool Clear() override
    {
        m_blocks.clear();
        return true;
    }
    bool SetData(const void* data, std::int32_t size, const char* formatName) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        m_blocks[formatName] = std::make_shared<const Platform::Windowing::ClipboardBlock>(bytes, bytes + size);
        return true;
    }
    bool HasFormat(const char* formatName) override { return m_blocks.count(formatName) != 0; }
    std::uint32_t GetSequenceNumber() override { return 0; }
    Orvex::Core::IConstBuffer* GetData(const char* formatName) override
    {
        const auto found = m_blocks.find(formatName);
        return found == m_blocks.end() ? nullptr : new Orvex::System::CWin32GlobalDataBuffer(found->second);
    }
    Orvex::Containers::IConstValueIterator<const char*>* GetFormats() override { return nullptr; }

private:
    std::map<std::string, std::shared_ptr<const Platform::Windowing::ClipboardBlock>> m_blocks;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return 0;
    }
    const bool fileList = (data[0] & 1) != 0;
    FuzzClipboard clipboard;
    const char* format =
        fileList ? Orvex::GUI::GetHDropClipboardFormatName() : Orvex::GUI::GetUnicodeTextClipboardFormatName();
    clipboard.SetData(data + 1, static_cast<std::int32_t>(size - 1), format);

    Orvex::Core::CCharString first;
    const bool read = fileList ? Orvex::GUI::ReadFileListData(clipboard, first)
                               : Orvex::GUI::ReadUnicodeTextData(clipboard, first);
    if (!read)
    {
        return 0;
    }
    // An 8-bit list's path is copied as it stands and need not be UTF-8.
    const bool wide = fileList && size >= 21 && std::memcmp(data + 17, "\0\0\0\0", 4) != 0;
    if (fileList && !wide)
    {
        return 0;
    }
    FuzzClipboard again;
    const bool written = fileList ? Orvex::GUI::WriteFileListData(again, first.GetData())
                                  : Orvex::GUI::WriteUnicodeTextData(again, first.GetData());
    Orvex::Core::CCharString second;
    const bool readAgain =
        fileList ? Orvex::GUI::ReadFileListData(again, second) : Orvex::GUI::ReadUnicodeTextData(again, second);
    if (!written || !readAgain || std::strcmp(first.GetData(), second.GetData()) != 0)
    {
        std::abort();
    }
    return 0;
}
