#pragma once

#include "Orvex/Core/IConstBuffer.h"
#include "Platform/Windowing/IClipboardStore.h"

#include <memory>

namespace Orvex::System
{

// The bytes of one clipboard format, as CClipboard::GetData hands them out.
// The buffer shares the stored block, so its bytes stay valid and unchanged
// for the buffer's whole life, also after the clipboard is closed, emptied or
// the format replaced. GetSize is the block's exact size: a text in it may
// lack its final NUL. Belongs to one thread.
class CWin32GlobalDataBuffer : public Core::IConstBuffer
{
public:
    explicit CWin32GlobalDataBuffer(std::shared_ptr<const Platform::Windowing::ClipboardBlock> block);
    ~CWin32GlobalDataBuffer() override;

    CWin32GlobalDataBuffer(const CWin32GlobalDataBuffer&) = delete;
    CWin32GlobalDataBuffer& operator=(const CWin32GlobalDataBuffer&) = delete;

    const void* GetData() override;
    std::size_t GetSize() override;

private:
    std::shared_ptr<const Platform::Windowing::ClipboardBlock> m_block;
};

} // namespace Orvex::System
