#pragma once

#include "Platform/Windowing/IClipboardStore.h"

#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace Platform::Windowing
{

// The clipboard of the headless back end: it lives inside the process and is
// shared by every thread of it. One mutex guards the whole state; no call
// blocks beyond it. A thread that ends while holding the clipboard open keeps
// it held: every Open needs its Close.
class HeadlessClipboardStore final : public IClipboardStore
{
public:
    bool Open() override;
    bool Close() override;

    bool Empty() override;
    bool SetData(ClipboardFormat format, const void* data, std::size_t size) override;
    std::shared_ptr<const ClipboardBlock> GetData(ClipboardFormat format) const override;
    ClipboardFormat NextFormat(ClipboardFormat format) const override;

    bool HasFormat(ClipboardFormat format) const override;
    std::uint32_t SequenceNumber() const override;
    ClipboardFormat RegisterFormat(const std::string& name) override;
    bool FormatName(ClipboardFormat format, std::string& name) const override;

private:
    using Entry = std::pair<ClipboardFormat, std::shared_ptr<const ClipboardBlock>>;

    bool HeldByCallerLocked() const;

    mutable std::mutex m_mutex;
    std::thread::id m_holder;
    std::size_t m_openCount = 0;
    // In the order the formats were first set.
    std::vector<Entry> m_entries;
    std::uint32_t m_sequence = 0;
    std::unordered_map<std::string, ClipboardFormat> m_registered;
    // The name of kFirstRegisteredClipboardFormat + index.
    std::vector<std::string> m_names;
};

} // namespace Platform::Windowing
