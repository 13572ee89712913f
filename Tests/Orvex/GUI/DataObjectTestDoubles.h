/*
 * Supplies in-memory doubles for a drag source, a clipboard and a name iterator, so that the data
 * object tests need no real drag or system clipboard content. A test fills the source's public
 * members, and the source then hands the matching bytes to whichever clipboard it is asked to
 * write to. The clipboard double keeps blocks under their format names and gives them out again as
 * buffers. Both expose their maps, so a test can plant input or inspect results without going
 * through the interface.
 */
#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/System/CWin32GlobalDataBuffer.h"
#include "Orvex/System/IClipboard.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{

// Walks a fixed list of names.
class NameListIterator final : public Orvex::Containers::IConstValueIterator<const char*>
{
public:
    explicit NameListIterator(std::vector<std::string> names) : m_names(std::move(names)) {}
    bool IsDone() const override { return m_at >= m_names.size(); }
    void SetDone() override { m_at = m_names.size(); }
    void First() override { m_at = 0; }
    void Next() override
    {
        if (m_at < m_names.size())
        {
            ++m_at;
        }
    }
    // Call only while IsDone is false, as the index is not checked. The pointer belongs to m_names
    // and is good only as long as this iterator lives.
    const char* GetValue() const override { return m_names[m_at].c_str(); }

private:
    std::vector<std::string> m_names;
    std::size_t m_at = 0;
};

// A drag source with fixed types; each WriteData writes `bytes[type]` and is
// counted per type. A type without bytes fails to write.
class RecordingDragSource final : public Orvex::GUI::IDragDropSource
{
public:
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        // The iterator works on its own copy of the types, and the caller must delete it.
        return withTypes ? new NameListIterator(types) : nullptr;
    }
    bool WriteData(Orvex::System::IClipboard* target, const char* type) override
    {
        // Counted before the lookup, so an attempt that fails for lack of bytes counts as well.
        ++writes[type];
        const auto found = bytes.find(type);
        // Only a missing key fails here; a type with an empty entry is still passed on, with size
        // 0.
        return found != bytes.end() &&
               target->SetData(found->second.data(), static_cast<std::int32_t>(found->second.size()), type);
    }
    bool CanStartDrag(const Orvex::Core::C2DPoint&) override { return true; }
    Orvex::Graphics::ISharedBitmap* GetDragImage() override { return nullptr; }
    Orvex::Core::C2DPoint GetDragImageOffset() override { return Orvex::Core::C2DPoint(); }
    bool HasType(const char* type) override
    {
        for (const std::string& name : types)
        {
            if (name == type)
            {
                return true;
            }
        }
        return false;
    }
    std::int32_t BeginDrag(const Orvex::GUI::IMouseEvent&) override { return 3; }
    bool OnDragFeedback(Orvex::GUI::DragDropOperation) override { return false; }
    void EndDrag(Orvex::GUI::DragDropOperation) override {}

    std::vector<std::string> types;
    bool withTypes = true;
    std::map<std::string, std::vector<std::uint8_t>> bytes;
    std::map<std::string, int> writes;
};

// A clipboard of byte blocks by name, for the readers and writers.
class BlockClipboard final : public Orvex::System::IClipboard
{
public:
    bool Clear() override
    {
        blocks.clear();
        return true;
    }
    bool SetData(const void* data, std::int32_t size, const char* formatName) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        // Copies the bytes and replaces an earlier block of that name, so the caller may free its
        // data afterwards.
        blocks[formatName] = std::vector<std::uint8_t>(bytes, bytes + size);
        return true;
    }
    bool HasFormat(const char* formatName) override { return blocks.count(formatName) != 0; }
    std::uint32_t GetSequenceNumber() override { return 0; }
    Orvex::Core::IConstBuffer* GetData(const char* formatName) override
    {
        const auto found = blocks.find(formatName);
        if (found == blocks.end())
        {
            return nullptr;
        }
        // The buffer holds its own copy of the block, so later changes to the map do not reach it.
        return new Orvex::System::CWin32GlobalDataBuffer(
            std::make_shared<const Platform::Windowing::ClipboardBlock>(found->second));
    }
    Orvex::Containers::IConstValueIterator<const char*>* GetFormats() override { return nullptr; }

    std::map<std::string, std::vector<std::uint8_t>> blocks;
};

} // namespace OrvexTest
