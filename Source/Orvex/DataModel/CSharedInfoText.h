#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace Orvex::DataModel
{

// One text of a description (a name, a comment, a unit, a default): a copy
// of the holder shares the buffer instead of copying the characters, so the
// many copies of one description (the plug-in's objects, the proxies, the
// format adapters) cost no text. The buffer never changes once made; a new
// text gets a new buffer. Null stays apart from "", which needs no buffer.
// Copies may be made, kept and dropped on any threads at once.
class CSharedInfoText
{
public:
    CSharedInfoText() = default;
    // Copies the text; null: no text.
    explicit CSharedInfoText(const char* text);
    CSharedInfoText(const CSharedInfoText& other) noexcept;
    CSharedInfoText& operator=(const CSharedInfoText& other) noexcept;
    ~CSharedInfoText();

    // Null when there is no text.
    const char* Get() const { return m_block != nullptr ? reinterpret_cast<const char*>(m_block + 1) : nullptr; }
    // Copies the text first: it may point into the current one.
    void Set(const char* text);
    // What copying a text through the description interfaces gives, which
    // never answer null: the holder's text shared (its null as "") when the
    // source keeps one, else a copy of `text`.
    void CopyFrom(const CSharedInfoText* holder, const char* text);

private:
    // The characters follow the block.
    struct Block
    {
        std::atomic<std::uint32_t> references;
    };
    static Block* Make(const char* text);
    static Block* Acquire(Block* block);
    static void Release(Block* block);

    Block* m_block = nullptr;
};

inline CSharedInfoText::Block* CSharedInfoText::Make(const char* text)
{
    // The empty text of every holder, followed by its terminator: never
    // counted, never freed. Zero references mark it, since a made block
    // always has one.
    struct Empty
    {
        Block block{{0}};
        char text = '\0';
    };
    static Empty empty;
    static_assert(offsetof(Empty, text) == sizeof(Block), "the terminator follows the block");
    if (text == nullptr)
        return nullptr;
    if (text[0] == '\0')
        return &empty.block;
    const std::size_t length = std::strlen(text);
    void* memory = ::operator new(sizeof(Block) + length + 1);
    auto* block = new (memory) Block{{1}};
    std::memcpy(reinterpret_cast<char*>(block + 1), text, length + 1);
    return block;
}

inline CSharedInfoText::Block* CSharedInfoText::Acquire(Block* block)
{
    if (block != nullptr && block->references.load(std::memory_order_relaxed) != 0)
        block->references.fetch_add(1, std::memory_order_relaxed);
    return block;
}

inline void CSharedInfoText::Release(Block* block)
{
    if (block == nullptr || block->references.load(std::memory_order_relaxed) == 0)
        return;
    if (block->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        block->~Block();
        ::operator delete(block);
    }
}

inline CSharedInfoText::CSharedInfoText(const char* text) : m_block(Make(text)) {}

inline CSharedInfoText::CSharedInfoText(const CSharedInfoText& other) noexcept : m_block(Acquire(other.m_block)) {}

inline CSharedInfoText& CSharedInfoText::operator=(const CSharedInfoText& other) noexcept
{
    Block* kept = Acquire(other.m_block);
    Release(m_block);
    m_block = kept;
    return *this;
}

inline CSharedInfoText::~CSharedInfoText()
{
    Release(m_block);
}

inline void CSharedInfoText::Set(const char* text)
{
    Block* made = Make(text);
    Release(m_block);
    m_block = made;
}

inline void CSharedInfoText::CopyFrom(const CSharedInfoText* holder, const char* text)
{
    if (holder == nullptr)
        Set(text);
    else if (holder->m_block == nullptr)
        Set("");
    else
        *this = *holder;
}

} // namespace Orvex::DataModel
