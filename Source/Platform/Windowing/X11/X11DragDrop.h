#pragma once

#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/IForeignDrag.h"
#include "Platform/Windowing/X11/SelectionWindow.h"
#include "Platform/Windowing/X11/X11Connection.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace Platform::Windowing
{
class IDropTarget;
}

namespace Platform::Windowing::X11
{

class X11DropDataObject;

// Drag and drop with other X clients over XDND (version 5).
//
// Drops coming in: our top-level windows say they are aware; the notices
// other clients send them are queued on the reader thread and handed to the
// window's owner thread (kForeignDropNotice), which calls the registered drop
// targets with a data object over the source's selection: file lists as
// text/uri-list (file: URIs only), text as UTF8_STRING.
//
// Drags going out: DoDragDrop's loop, over none of our windows, offers the
// drag to the aware window under the pointer. The data object is asked for
// its text and file list on the GUI thread when the drag first meets such a
// window; the reader thread then serves those blocks to the target, and
// records its answers, for which the loop waits (bounded) only at the drop.
//
// Data objects and drop targets are only ever touched on the GUI thread.
class X11DragDrop final : public IForeignDrag
{
public:
    // The back end's mapping between our windows and their X windows.
    using NativeOf = std::function<::Window(WindowHandle)>;
    using WindowOf = std::function<WindowHandle(::Window)>;

    // How long a drop of ours waits for the other client's status and its
    // finish.
    static constexpr std::chrono::milliseconds kDefaultTimeout{3000};
    // How long a drag coming in waits, all in all, for its source's data:
    // every offered format is asked for at once, and what has not come by
    // then is not waited for again. A source that sends nothing in time has
    // its drop refused.
    static constexpr std::chrono::milliseconds kSourceDataTimeout{1000};

    X11DragDrop(X11Connection& connection, NativeOf nativeOf, WindowOf windowOf);
    ~X11DragDrop() override;

    X11DragDrop(const X11DragDrop&) = delete;
    X11DragDrop& operator=(const X11DragDrop&) = delete;

    // Owner thread of a new top-level X window: announces that it takes drops.
    void MarkAware(::Window xid);
    // Reader thread. True when the event was drag and drop's.
    bool HandleEvent(XEvent& event);
    void SetTimeout(std::chrono::milliseconds timeout);

    void BeginDrag(IDataObject* data, std::uint32_t allowed) override;
    std::uint32_t Track(Point screen, std::uint32_t keyState) override;
    void Leave() override;
    std::uint32_t Drop(std::uint32_t keyState) override;
    void EndDrag() override;
    void HandleIncoming(WindowHandle window) override;

    // GUI thread, from the incoming drag's data object: asks the source for
    // each of `targets` in one pass and waits for the answers together,
    // bounded by kSourceDataTimeout (and in size). An answer stays empty on
    // refusal, time-out or error.
    using SourceAnswer = std::optional<std::vector<std::uint8_t>>;
    std::vector<SourceAnswer> RequestSourceData(const std::vector<Atom>& targets);

    Atom Utf8Atom() const { return m_utf8; }
    Atom UriListAtom() const { return m_uriList; }

private:
    struct Notice
    {
        ::Window window = 0;
        Atom type = 0;
        long data[5] = {};
    };

    // The drag another client runs over one of our windows.
    struct Incoming
    {
        ::Window source = 0;
        ::Window window = 0;
        X11DropDataObject* data = nullptr;
        IDropTarget* target = nullptr;
        std::uint32_t effect = 0;
        Point screen;
        Atom action = 0;
        unsigned long time = 0;
    };

    void SendClientMessage(::Window to, Atom type, const long (&data)[5]);
    void HandleEnter(const Notice& notice);
    void HandlePosition(const Notice& notice);
    void HandleDrop(const Notice& notice);
    void EndIncoming();
    std::vector<Atom> SourceTypes(const Notice& notice);
    std::uint32_t PointerKeyState();

    // The XDND-aware window under a root point that is not ours; 0 for none.
    ::Window AwareWindowAt(int x, int y, long& version);
    void RenderOffer();
    void LeaveOutgoing();
    void ServeSelection(const XSelectionRequestEvent& request);

    Atom ActionOfEffect(std::uint32_t effect) const;
    std::uint32_t EffectOfAction(Atom action) const;

    X11Connection& m_connection;
    SelectionWindow m_ownWindow;
    NativeOf m_nativeOf;
    WindowOf m_windowOf;
    ::Window m_window = 0;

    Atom m_aware = 0;
    Atom m_enter = 0;
    Atom m_position = 0;
    Atom m_status = 0;
    Atom m_leave = 0;
    Atom m_drop = 0;
    Atom m_finished = 0;
    Atom m_selection = 0;
    Atom m_typeList = 0;
    Atom m_actionCopy = 0;
    Atom m_actionMove = 0;
    Atom m_actionLink = 0;
    Atom m_targets = 0;
    Atom m_utf8 = 0;
    Atom m_uriList = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::chrono::milliseconds m_timeout{kDefaultTimeout};

    // Incoming: notices waiting for their window's owner thread.
    std::deque<Notice> m_notices;
    // Incoming: our requests for the source's data, each into a property of
    // its own, and whether the source answered (property 0: refused).
    struct SourceRequest
    {
        Atom target = 0;
        Atom property = 0;
        bool answered = false;
        Atom answer = 0;
    };
    std::vector<SourceRequest> m_requests;
    // One property per format a drag may carry (file list, text).
    Atom m_transferProperties[2] = {};

    // Outgoing (under m_mutex where the reader reads it): what we serve, and
    // the target's answers.
    std::shared_ptr<const ClipboardBlock> m_offerText;
    std::shared_ptr<const ClipboardBlock> m_offerFiles;
    ::Window m_outTarget = 0;
    long m_outVersion = 0;
    std::uint64_t m_positionsSent = 0;
    std::uint64_t m_statusesSeen = 0;
    bool m_accepted = false;
    Atom m_acceptedAction = 0;
    bool m_finishedSeen = false;
    bool m_finishedOk = false;
    Atom m_finishedAction = 0;

    // GUI thread only.
    IDataObject* m_outData = nullptr;
    std::uint32_t m_outAllowed = 0;
    bool m_offerRendered = false;
    Incoming m_in;
};

} // namespace Platform::Windowing::X11
