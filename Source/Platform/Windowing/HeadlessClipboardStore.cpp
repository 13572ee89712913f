/*
 * Implements a clipboard in the process's memory. A thread calls Open, then empties, writes, reads
 * or lists the contents, and calls Close; those calls fail for a thread that does not hold the
 * clipboard. Asking for a format's presence, the sequence number or registered names needs no
 * Open. The mutex covers single calls, while the holder's thread id and open count carry the hold
 * from one call to the next.
 */
#include "Platform/Windowing/HeadlessClipboardStore.h"

#include <algorithm>
#include <cstring>

namespace Platform::Windowing
{

// Refuses at once, without waiting, while another thread holds the clipboard. The holder may open
// it again, and after two Opens it takes two Closes to release it.
bool HeadlessClipboardStore::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_openCount > 0 && m_holder != std::this_thread::get_id())
    {
        return false;
    }
    m_holder = std::this_thread::get_id();
    ++m_openCount;
    return true;
}

bool HeadlessClipboardStore::Close()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked())
    {
        return false;
    }
    if (--m_openCount == 0)
    {
        m_holder = std::thread::id();
    }
    return true;
}

bool HeadlessClipboardStore::Empty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked())
    {
        return false;
    }
    // Only the contents go; registered format names stay. The sequence number rises even if there
    // was nothing to remove.
    m_entries.clear();
    ++m_sequence;
    return true;
}

bool HeadlessClipboardStore::SetData(ClipboardFormat format, const void* data, std::size_t size)
{
    // A null pointer with size 0 is accepted and stores an empty block.
    if (format == kClipboardNoFormat || (data == nullptr && size > 0))
    {
        return false;
    }
    // Copy before taking the lock: the block may be large.
    auto block = std::make_shared<ClipboardBlock>(size);
    if (size > 0)
    {
        std::memcpy(block->data(), data, size);
    }

    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked())
    {
        return false;
    }
    // A number in the registered range must have been handed out: after two registrations, first +
    // 1 passes and first + 2 is refused.
    if (format >= kFirstRegisteredClipboardFormat && format - kFirstRegisteredClipboardFormat >= m_names.size())
    {
        return false;
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [format](const Entry& entry) { return entry.first == format; });
    if (found != m_entries.end())
    {
        // The entry keeps its place in the listing order. The block is replaced, not overwritten,
        // so a reader still holding the old one keeps its bytes.
        found->second = std::move(block);
    }
    else
    {
        m_entries.emplace_back(format, std::move(block));
    }
    ++m_sequence;
    return true;
}

// The returned block is shared, not copied, and stays valid after Close, Empty or a replacement.
std::shared_ptr<const ClipboardBlock> HeadlessClipboardStore::GetData(ClipboardFormat format) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked())
    {
        return nullptr;
    }
    for (const Entry& entry : m_entries)
    {
        if (entry.first == format)
        {
            return entry.second;
        }
    }
    return nullptr;
}

// Lists formats in the order they were first set: start with kClipboardNoFormat and pass each
// result back in. The last format and one that is not present both give kClipboardNoFormat.
ClipboardFormat HeadlessClipboardStore::NextFormat(ClipboardFormat format) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked() || m_entries.empty())
    {
        return kClipboardNoFormat;
    }
    if (format == kClipboardNoFormat)
    {
        return m_entries.front().first;
    }
    for (std::size_t index = 0; index + 1 < m_entries.size(); ++index)
    {
        if (m_entries[index].first == format)
        {
            return m_entries[index + 1].first;
        }
    }
    return kClipboardNoFormat;
}

bool HeadlessClipboardStore::HasFormat(ClipboardFormat format) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return format != kClipboardNoFormat && std::any_of(m_entries.begin(), m_entries.end(),
                                                       [format](const Entry& entry) { return entry.first == format; });
}

std::uint32_t HeadlessClipboardStore::SequenceNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequence;
}

ClipboardFormat HeadlessClipboardStore::RegisterFormat(const std::string& name)
{
    if (name.empty() || name.find('\0') != std::string::npos)
    {
        return kClipboardNoFormat;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_registered.find(name);
    if (found != m_registered.end())
    {
        return found->second;
    }
    // Both ends of the range are usable, hence the + 1.
    constexpr std::size_t kCapacity = kLastRegisteredClipboardFormat - kFirstRegisteredClipboardFormat + 1;
    if (m_names.size() >= kCapacity)
    {
        return kClipboardNoFormat;
    }
    // The number encodes the name's position, so the third name gets first + 2. FormatName relies
    // on this, so names must not be removed or reordered.
    const ClipboardFormat format = kFirstRegisteredClipboardFormat + static_cast<ClipboardFormat>(m_names.size());
    m_names.push_back(name);
    m_registered.emplace(name, format);
    return format;
}

bool HeadlessClipboardStore::FormatName(ClipboardFormat format, std::string& name) const
{
    name.clear();
    // Tested before the subtraction below, which would wrap round for a smaller number.
    if (format < kFirstRegisteredClipboardFormat)
    {
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::size_t index = format - kFirstRegisteredClipboardFormat;
    if (index >= m_names.size())
    {
        return false;
    }
    name = m_names[index];
    return true;
}

// Takes no lock itself: the callers already hold the mutex, which cannot be locked twice by one
// thread.
bool HeadlessClipboardStore::HeldByCallerLocked() const
{
    return m_openCount > 0 && m_holder == std::this_thread::get_id();
}

} // namespace Platform::Windowing
