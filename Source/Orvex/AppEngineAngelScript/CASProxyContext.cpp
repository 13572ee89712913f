/*
 * Keeps a list of proxies and the raw blocks they are built in, and takes both down when the last
 * reference goes: detach, destructors, then memory.
 */
#include "Orvex/AppEngineAngelScript/CASProxyContext.h"

#include "Orvex/AppEngineAngelScript/CASProxyBase.h"

#include <cstring>

namespace Orvex::AppEngineAngelScript
{

CASProxyContext* CASProxyContext::Create(std::size_t blocks)
{
    return new CASProxyContext(blocks);
}

CASProxyContext::CASProxyContext(std::size_t blocks)
{
    m_blocks.reserve(blocks);
}

CASProxyContext::~CASProxyContext()
{
    ResetBlocks(0);
}

void CASProxyContext::Release()
{
    if (--m_refCount == 0)
        Destroy();
}

void CASProxyContext::Destroy()
{
    DetachAll();
    // The proxies were built in place inside the blocks, so their destructors are called by hand;
    // this must come before delete this, whose ResetBlocks frees the memory they sit in.
    for (CASProxyBase* proxy : m_proxies)
        proxy->~CASProxyBase();
    m_proxies.clear();
    delete this;
}

void CASProxyContext::DetachAll()
{
    for (CASProxyBase* proxy : m_proxies)
        proxy->Detach();
}

unsigned char* CASProxyContext::AddBlock(std::size_t size)
{
    auto* block = new unsigned char[size];
    std::memset(block, 0, size);
    m_blocks.push_back(block);
    return block;
}

void CASProxyContext::ResetBlocks(std::size_t capacity)
{
    for (unsigned char* block : m_blocks)
        delete[] block;
    m_blocks.clear();
    m_blocks.reserve(capacity);
}

} // namespace Orvex::AppEngineAngelScript
