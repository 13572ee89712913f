#pragma once

#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/X11/SelectionWindow.h"
#include "Platform/Windowing/X11/X11Connection.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform::Windowing::X11
{

// The system clipboard over the X CLIPBOARD selection. Format 13 travels as
// UTF8_STRING, format 15 as text/uri-list, a registered format as the atom of
// its name with its bytes unchanged; large blocks go by INCR both ways.
//
// While this process owns the selection the blocks live here and are served
// to other clients from the reader thread, whatever thread holds the store
// open. While another client owns it, reads ask that client and wait for the
// answer, bounded in time (the timeout, per INCR chunk too) and in size
// (kMaxSelectionBytes); what comes back is checked as outside input.
// Opening is the process's own, as on the headless back end.
//
// All members may be called from any thread but the connection's reader,
// which alone calls HandleEvent.
class X11ClipboardStore final : public IClipboardStore
{
public:
    static constexpr std::chrono::milliseconds kDefaultTimeout{3000};
    // Blocks above this go by INCR.
    static constexpr std::size_t kIncrThreshold = 64 * 1024;

    X11ClipboardStore(X11Connection& connection, std::chrono::milliseconds timeout = kDefaultTimeout);
    ~X11ClipboardStore() override;

    X11ClipboardStore(const X11ClipboardStore&) = delete;
    X11ClipboardStore& operator=(const X11ClipboardStore&) = delete;

    // Reader thread. True when the event was the store's.
    bool HandleEvent(XEvent& event);
    void SetTimeout(std::chrono::milliseconds timeout);
    ::Window Window() const { return m_window; }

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

    // An INCR transfer to another client, driven by its property deletions.
    struct OutgoingTransfer
    {
        ::Window requestor = 0;
        Atom property = 0;
        Atom type = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        std::size_t offset = 0;
        std::chrono::steady_clock::time_point deadline;
    };

    bool HeldByCallerLocked() const;
    // Makes this process the owner (locally emptied when it was not).
    bool TakeOwnershipLocked();
    Atom TargetOfFormatLocked(ClipboardFormat format) const;
    ClipboardFormat FormatOfTargetLocked(Atom target) const;
    // The bytes to serve for a target; null when none.
    std::shared_ptr<const std::vector<std::uint8_t>> ServeLocked(Atom target) const;
    void HandleSelectionRequest(const XSelectionRequestEvent& request);
    void ContinueTransfer(OutgoingTransfer& transfer, bool& finished);

    // Asks the owner for a target and waits; false on refusal, time-out,
    // too much data or an error.
    bool RequestTarget(Atom target, std::vector<std::uint8_t>& bytes, Atom& type, int& format) const;
    // The formats the foreign owner offers, in its order.
    std::vector<ClipboardFormat> ForeignFormats() const;
    // Asks the server whether we still own the selection: the notice that
    // another client took it may not have been read yet. Drops our blocks
    // when not.
    bool StillOwnedLocked() const;

    X11Connection& m_connection;
    SelectionWindow m_ownWindow;
    ::Window m_window = 0;
    Atom m_clipboard = 0;
    Atom m_targets = 0;
    Atom m_utf8 = 0;
    Atom m_uriList = 0;
    Atom m_incr = 0;
    Atom m_transferProperty = 0;
    Atom m_atomType = 0;

    mutable std::mutex m_mutex;
    std::chrono::milliseconds m_timeout;
    std::thread::id m_holder;
    std::size_t m_openCount = 0;
    mutable bool m_owned = false;
    // In the order the formats were first set; only while owned.
    mutable std::vector<Entry> m_entries;
    mutable std::uint32_t m_sequence = 0;
    std::unordered_map<std::string, ClipboardFormat> m_registered;
    std::vector<std::string> m_names;
    mutable std::vector<Atom> m_nameAtoms;
    std::vector<OutgoingTransfer> m_outgoing;

    // One request to a foreign owner at a time.
    mutable std::mutex m_requestMutex;
    // What the reader saw of the current request, under m_mutex.
    mutable std::condition_variable m_incomingChanged;
    mutable bool m_notified = false;
    mutable Atom m_notifiedProperty = 0;
    mutable std::uint64_t m_newValues = 0;
};

} // namespace Platform::Windowing::X11
