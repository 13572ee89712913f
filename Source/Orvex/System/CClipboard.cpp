/*
 * Brackets the operations that read or change clipboard contents with a counted open and close, so
 * that only the outermost pair reaches the store. Format names are turned into store ids once the
 * clipboard is open, and a name that yields no id makes the operation fail. GetFormats differs: it
 * hands its open to the iterator, whose destructor gives it back through the same count.
 */
#include "Orvex/System/CClipboard.h"

#include "Orvex/System/CWin32GlobalDataBuffer.h"
#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/WindowSystem.h"

#include <chrono>
#include <thread>

namespace Orvex::System
{

CClipboard::CWin32ClipboardFormatsIter::CWin32ClipboardFormatsIter(CClipboard& clipboard) : m_clipboard(clipboard) {}

CClipboard::CWin32ClipboardFormatsIter::~CWin32ClipboardFormatsIter()
{
    m_clipboard.Close();
}

bool CClipboard::CWin32ClipboardFormatsIter::IsDone() const
{
    return m_format == Platform::Windowing::kClipboardNoFormat;
}

void CClipboard::CWin32ClipboardFormatsIter::SetDone()
{
    MoveTo(Platform::Windowing::kClipboardNoFormat);
}

void CClipboard::CWin32ClipboardFormatsIter::First()
{
    MoveTo(m_clipboard.m_store.NextFormat(Platform::Windowing::kClipboardNoFormat));
}

void CClipboard::CWin32ClipboardFormatsIter::Next()
{
    // The store answers the first format for "after none": a done iterator
    // would start over instead of staying done.
    if (!IsDone())
    {
        MoveTo(m_clipboard.m_store.NextFormat(m_format));
    }
}

const char* CClipboard::CWin32ClipboardFormatsIter::GetValue() const
{
    return m_name;
}

void CClipboard::CWin32ClipboardFormatsIter::MoveTo(std::uint32_t format)
{
    m_format = format;
    // Cleared first, so that a done iterator reads as empty text instead of the previous format's
    // name.
    m_name[0] = '\0';
    if (format != Platform::Windowing::kClipboardNoFormat)
    {
        FormatNameFromId(m_clipboard.m_store, format, m_name, kClipboardFormatNameSize);
    }
}

IClipboard& CClipboard::GetInstance()
{
    static CClipboard instance(Platform::Windowing::WindowSystem::Instance().Clipboard());
    return instance;
}

CClipboard::CClipboard(Platform::Windowing::IClipboardStore& store) : m_store(store), m_openCount(0) {}

CClipboard::~CClipboard()
{
    // Opens left by iterators that were never deleted would lock the store
    // for good.
    if (m_openCount > 0)
    {
        // One close is enough whatever the count is, because nested opens never reached the store.
        m_store.Close();
    }
}

bool CClipboard::Clear()
{
    if (!Open())
    {
        return false;
    }
    const bool emptied = m_store.Empty();
    Close();
    return emptied;
}

bool CClipboard::SetData(const void* data, std::int32_t size, const char* formatName)
{
    if (data == nullptr || size <= 0)
    {
        return false;
    }
    if (!Open())
    {
        return false;
    }
    const std::uint32_t format = FormatIdFromName(m_store, formatName);
    const bool stored = format != Platform::Windowing::kClipboardNoFormat &&
                        m_store.SetData(format, data, static_cast<std::size_t>(size));
    Close();
    return stored;
}

bool CClipboard::HasFormat(const char* formatName)
{
    if (formatName == nullptr || !Open())
    {
        return false;
    }
    const std::uint32_t format = FormatIdFromName(m_store, formatName);
    const bool available = format != Platform::Windowing::kClipboardNoFormat && m_store.HasFormat(format);
    Close();
    return available;
}

std::uint32_t CClipboard::GetSequenceNumber()
{
    return m_store.SequenceNumber();
}

Core::IConstBuffer* CClipboard::GetData(const char* formatName)
{
    if (!Open())
    {
        return nullptr;
    }
    const std::uint32_t format = FormatIdFromName(m_store, formatName);
    Core::IConstBuffer* buffer = nullptr;
    if (format != Platform::Windowing::kClipboardNoFormat)
    {
        if (auto block = m_store.GetData(format))
        {
            // The block is moved into the buffer while the clipboard is still open; without a
            // block the result stays null.
            buffer = new CWin32GlobalDataBuffer(std::move(block));
        }
    }
    Close();
    return buffer;
}

Containers::IConstValueIterator<const char*>* CClipboard::GetFormats()
{
    if (!Open())
    {
        return nullptr;
    }
    return new CWin32ClipboardFormatsIter(*this);
}

bool CClipboard::Open()
{
    if (m_openCount == 0)
    {
        bool opened = m_store.Open();
        // The first try is already made, so attempt runs from 1 to 9 and a held clipboard blocks
        // the caller for at least 90 ms before the failure.
        for (int attempt = 1; !opened && attempt < kOpenAttempts; ++attempt)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(kOpenRetryDelayMilliseconds));
            opened = m_store.Open();
        }
        if (!opened)
        {
            return false;
        }
    }
    // Counted only once the store is open, so a failed Open must not be paired with a Close.
    ++m_openCount;
    return true;
}

void CClipboard::Close()
{
    // With one iterator alive, an operation takes the count from 1 to 2 and back to 1, which
    // leaves the store open. The first test keeps an unmatched call from driving the count below
    // zero.
    if (m_openCount > 0 && --m_openCount == 0)
    {
        m_store.Close();
    }
}

} // namespace Orvex::System
