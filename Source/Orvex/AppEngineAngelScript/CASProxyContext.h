#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

namespace Orvex::AppEngineAngelScript
{

class CASProxyBase;

// The shared lifetime of one tree of script object proxies (a model, or one
// collection item). Every script handle to any proxy of the tree counts here,
// so the tree lives while the creator or any script holds it. The context
// owns the raw blocks the proxies are built in; destroying it detaches every
// proxy, runs their destructors and frees the blocks.
//
// Script thread only: the count is a plain integer.
class CASProxyContext
{
public:
    // Reference count 1 (the creator's), not built; room for `blocks` blocks.
    static CASProxyContext* Create(std::size_t blocks);

    void AddRef() { ++m_refCount; }
    // Destroys the context at zero.
    void Release();
    std::int32_t GetRefCount() const { return m_refCount; }

    // A zeroed block of `size` bytes owned by the context.
    unsigned char* AddBlock(std::size_t size);
    void ResetBlocks(std::size_t capacity);

    // Called by CASProxyBase's constructor.
    void Register(CASProxyBase* proxy) { m_proxies.push_back(proxy); }
    // Detaches every proxy, in construction order: they become dead.
    void DetachAll();

    void MarkBuilt() { m_built = true; }
    bool IsBuilt() const { return m_built; }
    void* GetRootBlock() const { return m_root; }
    void SetRootBlock(void* root) { m_root = root; }

private:
    explicit CASProxyContext(std::size_t blocks);
    ~CASProxyContext();
    CASProxyContext(const CASProxyContext&) = delete;
    CASProxyContext& operator=(const CASProxyContext&) = delete;

    void Destroy();

    std::list<CASProxyBase*> m_proxies;
    std::int32_t m_refCount = 1;
    std::vector<unsigned char*> m_blocks;
    void* m_root = nullptr;
    bool m_built = false;
};

// Holds one reference of a context for a scope: a call that may run script
// handlers keeps its proxy's storage alive even when a handler removes it.
class CASProxyContextHold
{
public:
    explicit CASProxyContextHold(CASProxyContext& context) : m_context(context) { m_context.AddRef(); }
    ~CASProxyContextHold() { m_context.Release(); }
    CASProxyContextHold(const CASProxyContextHold&) = delete;
    CASProxyContextHold& operator=(const CASProxyContextHold&) = delete;

private:
    CASProxyContext& m_context;
};

} // namespace Orvex::AppEngineAngelScript
