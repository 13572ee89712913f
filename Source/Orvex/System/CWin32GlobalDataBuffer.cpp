/*
 * Gives read access to a constant clipboard block through a shared reference that keeps it alive.
 */
#include "Orvex/System/CWin32GlobalDataBuffer.h"

#include <utility>

namespace Orvex::System
{

CWin32GlobalDataBuffer::CWin32GlobalDataBuffer(std::shared_ptr<const Platform::Windowing::ClipboardBlock> block)
    : m_block(std::move(block))
{
}

CWin32GlobalDataBuffer::~CWin32GlobalDataBuffer() = default;

const void* CWin32GlobalDataBuffer::GetData()
{
    // An empty block gives null, just as a missing one does.
    return m_block != nullptr && !m_block->empty() ? m_block->data() : nullptr;
}

std::size_t CWin32GlobalDataBuffer::GetSize()
{
    return m_block != nullptr ? m_block->size() : 0;
}

} // namespace Orvex::System
