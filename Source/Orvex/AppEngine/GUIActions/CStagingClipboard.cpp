/*
 * Holds staged clipboard formats in two parallel vectors, names and byte blocks, where one index
 * stands for one format. Find turns a name into that index for storing, querying and reading, so
 * the vectors must grow and empty together. Once a copy is staged, ReplaceContentOf plays the
 * entries into another clipboard in the order their names were first stored.
 */
#include "Orvex/AppEngine/GUIActions/CStagingClipboard.h"

#include "Orvex/Containers/TConstValueIteratorCArrayAdapter.h"
#include "Orvex/Core/IConstBuffer.h"

#include <cstring>

namespace Orvex::AppEngine::GUIActions
{

namespace
{
class CStagedBuffer final : public Core::IConstBuffer
{
public:
    explicit CStagedBuffer(std::vector<unsigned char> bytes) : m_bytes(std::move(bytes)) {}
    const void* GetData() override { return m_bytes.empty() ? nullptr : m_bytes.data(); }
    std::size_t GetSize() override { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};
} // namespace

bool CStagingClipboard::Clear()
{
    m_names.clear();
    m_blocks.clear();
    ++m_sequence;
    return true;
}

bool CStagingClipboard::SetData(const void* data, std::int32_t size, const char* formatName)
{
    if (data == nullptr || size <= 0 || formatName == nullptr)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::vector<unsigned char> block(bytes, bytes + size);
    const std::int32_t index = Find(formatName);
    // A name already staged keeps its place and only its bytes change, so no name occurs twice.
    if (index >= 0)
    {
        m_blocks[static_cast<std::size_t>(index)] = std::move(block);
    }
    else
    {
        m_names.emplace_back(formatName);
        m_blocks.push_back(std::move(block));
    }
    ++m_sequence;
    return true;
}

bool CStagingClipboard::HasFormat(const char* formatName)
{
    return Find(formatName) >= 0;
}

Core::IConstBuffer* CStagingClipboard::GetData(const char* formatName)
{
    const std::int32_t index = Find(formatName);
    // The buffer gets its own copy of the block, so a later SetData or Clear here does not change
    // what the caller reads.
    return index >= 0 ? new CStagedBuffer(m_blocks[static_cast<std::size_t>(index)]) : nullptr;
}

Containers::IConstValueIterator<const char*>* CStagingClipboard::GetFormats()
{
    auto* formats =
        new Containers::TConstValueIteratorCArrayAdapter<>(m_names.data(), static_cast<std::int32_t>(m_names.size()));
    formats->SetDone();
    return formats;
}

bool CStagingClipboard::ReplaceContentOf(System::IClipboard& target) const
{
    if (!target.Clear())
        return false;
    bool stored = true;
    for (std::size_t i = 0; i < m_names.size(); ++i)
    {
        // SetData stands left of the && so that one refused format does not stop the others: if
        // the second of three fails, the third is still attempted and the result is false.
        stored = target.SetData(m_blocks[i].data(), static_cast<std::int32_t>(m_blocks[i].size()),
                                m_names[i].GetString()) &&
                 stored;
    }
    return stored;
}

std::int32_t CStagingClipboard::Find(const char* formatName) const
{
    // The same -1 answers a null name and an unknown one, so callers need only test for an index
    // of 0 or more.
    if (formatName == nullptr)
        return -1;
    for (std::size_t i = 0; i < m_names.size(); ++i)
    {
        if (std::strcmp(m_names[i].GetString(), formatName) == 0)
            return static_cast<std::int32_t>(i);
    }
    return -1;
}

} // namespace Orvex::AppEngine::GUIActions
