#pragma once

#include "Orvex/System/ClipboardFormats.h"
#include "Orvex/System/IClipboard.h"

#include <cstdint>

namespace Platform::Windowing
{
class IClipboardStore;
}

namespace Orvex::System
{

// The system clipboard, over the windowing layer's clipboard store (inside
// the process on the headless back end, the X11 selection on the X11 one).
//
// Every operation opens the clipboard for its own duration; opens nest
// through a count, so an open formats iterator keeps the clipboard open for
// the operations called meanwhile. When another thread or program holds the
// clipboard, opening tries 10 times, sleeping 10 ms before each retry, and the
// operation then reports false, null or an empty iteration.
//
// No lock: one thread (the GUI thread) uses it at a time, and the buffers and
// iterators it returns belong to that thread. An iterator keeps every other
// user of the clipboard out until it is deleted.
class CClipboard : public virtual IClipboard
{
public:
    // Over the names of the clipboard's formats, in the order they were
    // stored. It holds one open of its clipboard until deleted, and must not
    // outlive it. A new iterator is done until First.
    class CWin32ClipboardFormatsIter : public Containers::IConstValueIterator<const char*>
    {
    public:
        // Takes over one open of the clipboard, which the destructor closes.
        explicit CWin32ClipboardFormatsIter(CClipboard& clipboard);
        ~CWin32ClipboardFormatsIter() override;

        CWin32ClipboardFormatsIter(const CWin32ClipboardFormatsIter&) = delete;
        CWin32ClipboardFormatsIter& operator=(const CWin32ClipboardFormatsIter&) = delete;

        bool IsDone() const override;
        void SetDone() override;
        void First() override;
        // Once done, the iterator stays done until First.
        void Next() override;
        // The format's name, "" for a format without one; lives until the
        // iterator moves or is deleted.
        const char* GetValue() const override;

    private:
        void MoveTo(std::uint32_t format);

        std::uint32_t m_format = 0;
        char m_name[kClipboardFormatNameSize] = {};
        CClipboard& m_clipboard;
    };

    // The process-wide clipboard over the system clipboard store; made on
    // first use (safe from any thread), destroyed at exit.
    static IClipboard& GetInstance();

    // A clipboard over the given store, which must outlive it.
    explicit CClipboard(Platform::Windowing::IClipboardStore& store);
    ~CClipboard() override;

    CClipboard(const CClipboard&) = delete;
    CClipboard& operator=(const CClipboard&) = delete;

    bool Clear() override;
    bool SetData(const void* data, std::int32_t size, const char* formatName) override;
    bool HasFormat(const char* formatName) override;
    std::uint32_t GetSequenceNumber() override;
    Core::IConstBuffer* GetData(const char* formatName) override;
    Containers::IConstValueIterator<const char*>* GetFormats() override;

    static constexpr int kOpenAttempts = 10;
    static constexpr int kOpenRetryDelayMilliseconds = 10;

private:
    bool Open();
    void Close();

    Platform::Windowing::IClipboardStore& m_store;
    std::int32_t m_openCount;
};

} // namespace Orvex::System
