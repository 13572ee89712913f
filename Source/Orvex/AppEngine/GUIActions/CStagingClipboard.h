#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/System/IClipboard.h"

#include <cstdint>
#include <vector>

namespace Orvex::AppEngine::GUIActions
{

// A clipboard in memory where a copy is prepared in full before it replaces
// the system clipboard's content, so that a copy that fails half way leaves
// that content as it was. One thread.
class CStagingClipboard final : public System::IClipboard
{
public:
    bool Clear() override;
    bool SetData(const void* data, std::int32_t size, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    std::uint32_t GetSequenceNumber() override { return m_sequence; }
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;

    bool IsEmpty() const { return m_names.empty(); }
    // Empties the target and stores every staged format in it, in order.
    bool ReplaceContentOf(System::IClipboard& target) const;

private:
    std::int32_t Find(const char* formatName) const;

    std::vector<Core::CCharString> m_names;
    std::vector<std::vector<unsigned char>> m_blocks;
    std::uint32_t m_sequence = 0;
};

} // namespace Orvex::AppEngine::GUIActions
