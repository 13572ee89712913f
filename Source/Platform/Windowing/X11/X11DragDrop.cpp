/*
 * Speaks the XDND protocol in both directions. For drops coming in, HandleEvent queues notices on
 * the reader thread and posts to the window, whose thread replays them in HandleIncoming to an
 * IDropTarget, with the source's selection wrapped as a data object. For drags going out, the GUI
 * thread runs BeginDrag, Track, Drop or Leave, then EndDrag, while the reader thread records the
 * target's answers and serves the offered data. The threads share the notices, requests, offer and
 * answer fields under m_mutex, and m_changed wakes whoever waits. m_in belongs to the incoming
 * path alone and is not locked.
 */
#include "Platform/Windowing/X11/X11DragDrop.h"

#include "Platform/Windowing/DragDrop.h"
#include "Platform/Windowing/IDataObject.h"
#include "Platform/Windowing/IDropTarget.h"
#include "Platform/Windowing/TUnknownImpl.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/SelectionConverters.h"
#include "Platform/Windowing/X11/SelectionWindow.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>

namespace Platform::Windowing::X11
{

namespace
{

// Both the version our windows advertise and the highest one spoken to a foreign target.
constexpr long kXdndVersion = 5;
// One limit for the notices of all windows together, since they share a single queue.
constexpr std::size_t kMaxPendingNotices = 1024;
// More types than a drag of ours could use are never read.
constexpr std::size_t kMaxSourceTypes = 1024;

FORMATETC DescriptorOf(ClipboardFormat format)
{
    FORMATETC descriptor;
    descriptor.cfFormat = format;
    return descriptor;
}

// Walks a fixed list of formats.
class FormatListEnumerator final : public TUnknownImpl<IEnumFORMATETC, InterfaceId::EnumFormatEtc>
{
public:
    // The start position lets Clone hand out a copy that goes on from where this one stands.
    explicit FormatListEnumerator(std::vector<ClipboardFormat> formats, std::size_t at = 0)
        : m_formats(std::move(formats)), m_at(at)
    {
    }

    // With two formats left and a count of 5 it writes two, reports 2 as fetched and returns
    // S_FALSE. A null array yields nothing, and a count of 0 is S_OK.
    HResult Next(std::uint32_t count, FORMATETC* formats, std::uint32_t* fetched) override
    {
        std::uint32_t produced = 0;
        while (produced < count && formats != nullptr && m_at < m_formats.size())
        {
            formats[produced++] = DescriptorOf(m_formats[m_at++]);
        }
        if (fetched != nullptr)
        {
            *fetched = produced;
        }
        return produced == count ? S_OK : S_FALSE;
    }
    HResult Skip(std::uint32_t count) override
    {
        // m_at never passes the end, so this subtraction cannot wrap. At position 1 of 2, Skip(3)
        // stops at 2 and returns S_FALSE.
        const std::size_t left = m_formats.size() - m_at;
        m_at += std::min<std::size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HResult Reset() override
    {
        m_at = 0;
        return S_OK;
    }
    HResult Clone(IEnumFORMATETC** clone) override
    {
        if (clone == nullptr)
        {
            return E_POINTER;
        }
        *clone = new FormatListEnumerator(m_formats, m_at);
        return S_OK;
    }

private:
    ~FormatListEnumerator() override = default;

    std::vector<ClipboardFormat> m_formats;
    std::size_t m_at;
};

} // namespace

// The data of a drag another client runs over our window: its text and file
// list, fetched from its selection on first demand and kept for the drag.
class X11DropDataObject final : public TUnknownImpl<IDataObject, InterfaceId::DataObject>
{
public:
    // The file list goes in before the text, so an enumerating target meets it first. Fetch relies
    // on this order too, and there are never more than the two formats for which transfer
    // properties are set up.
    X11DropDataObject(X11DragDrop& owner, bool text, bool files) : m_owner(owner)
    {
        if (files)
        {
            m_formats.push_back(kClipboardFileList);
        }
        if (text)
        {
            m_formats.push_back(kClipboardUnicodeText);
        }
    }

    // The drag is over: later reads find nothing (the source is gone).
    void Detach() { m_detached = true; }

    // Asks the source for every format at once, the first time only: a
    // source that keeps silent costs one bounded wait a drag, however many
    // formats a target reads.
    void Fetch()
    {
        if (m_fetched)
        {
            return;
        }
        // Set before asking, so a refused or timed out fetch is not tried again.
        m_fetched = true;
        // Built in the order of m_formats, so that the answer at an index belongs to the format at
        // the same index.
        std::vector<Atom> targets;
        for (const ClipboardFormat format : m_formats)
        {
            targets.push_back(format == kClipboardFileList ? m_owner.UriListAtom() : m_owner.Utf8Atom());
        }
        const std::vector<X11DragDrop::SourceAnswer> answers = m_owner.RequestSourceData(targets);
        for (std::size_t index = 0; index < answers.size() && index < m_formats.size(); ++index)
        {
            if (!answers[index])
            {
                continue;
            }
            // Noted before the conversion: bytes that do not convert still count as an answer,
            // although GetData then returns E_FAIL for that format.
            m_answered = true;
            const std::vector<std::uint8_t>& bytes = *answers[index];
            const bool files = m_formats[index] == kClipboardFileList;
            std::optional<ClipboardBlock> block = files ? FileListBlockFromUriList(bytes.data(), bytes.size())
                                                        : TextBlockFromUtf8(bytes.data(), bytes.size());
            if (block)
            {
                (files ? m_filesBlock : m_textBlock) = std::make_shared<const ClipboardBlock>(std::move(*block));
            }
        }
    }
    // Whether the source sent any of its data (fetched first).
    bool SourceAnswered()
    {
        Fetch();
        return m_answered;
    }

    // The medium is cleared before the format is checked, so a failed call leaves it empty. The
    // first successful check may block in Fetch for the bounded wait. After Detach no fetch
    // starts, but a block cached earlier is still handed out.
    HResult GetData(const FORMATETC* format, STGMEDIUM* medium) override
    {
        if (format == nullptr || medium == nullptr)
        {
            return E_INVALIDARG;
        }
        *medium = STGMEDIUM{};
        const HResult offered = QueryGetData(format);
        if (offered != S_OK)
        {
            return offered;
        }
        if (!m_detached)
        {
            Fetch();
        }
        const std::shared_ptr<const ClipboardBlock>& cached =
            format->cfFormat == kClipboardFileList ? m_filesBlock : m_textBlock;
        if (!cached)
        {
            return E_FAIL;
        }
        // The medium shares the cached block instead of copying it, so repeated reads cost nothing
        // more.
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = cached;
        return S_OK;
    }
    HResult GetDataHere(const FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    HResult QueryGetData(const FORMATETC* format) override
    {
        if (format == nullptr)
        {
            return E_INVALIDARG;
        }
        // The format is tested before the medium: an unoffered format gives DV_E_FORMATETC, an
        // offered one asked for without TYMED_HGLOBAL gives DV_E_TYMED.
        if (std::find(m_formats.begin(), m_formats.end(), format->cfFormat) == m_formats.end())
        {
            return DV_E_FORMATETC;
        }
        return (format->tymed & TYMED_HGLOBAL) != 0 ? S_OK : DV_E_TYMED;
    }
    HResult GetCanonicalFormatEtc(const FORMATETC* in, FORMATETC* out) override
    {
        if (in != nullptr && out != nullptr)
        {
            *out = *in;
            // The data does not depend on a target device, so the canonical form carries none.
            out->ptd = nullptr;
        }
        return DATA_S_SAMEFORMATETC;
    }
    HResult SetData(const FORMATETC*, STGMEDIUM*, bool) override { return E_NOTIMPL; }
    HResult EnumFormatEtc(std::uint32_t direction, IEnumFORMATETC** enumerator) override
    {
        if (enumerator == nullptr)
        {
            return E_POINTER;
        }
        // SetData is not implemented, so there are no formats to list for the other direction.
        if (direction != DATADIR_GET)
        {
            *enumerator = nullptr;
            return E_NOTIMPL;
        }
        *enumerator = new FormatListEnumerator(m_formats);
        return S_OK;
    }
    HResult DAdvise(const FORMATETC*, std::uint32_t, IUnknown*, std::uint32_t*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HResult DUnadvise(std::uint32_t) override { return OLE_E_ADVISENOTSUPPORTED; }
    HResult EnumDAdvise(IUnknown**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    ~X11DropDataObject() override = default;

    // Reached only through Fetch. GetData stops calling that once detached, so a target may keep
    // this object after the drag has ended.
    X11DragDrop& m_owner;
    std::vector<ClipboardFormat> m_formats;
    std::shared_ptr<const ClipboardBlock> m_textBlock;
    std::shared_ptr<const ClipboardBlock> m_filesBlock;
    bool m_detached = false;
    bool m_fetched = false;
    bool m_answered = false;
};

// The atoms are interned once here, so that handling an event needs only comparisons. The own
// window stands for us in the protocol: it is the source named in our messages, the owner of the
// drag selection and the requestor of a foreign source's data.
X11DragDrop::X11DragDrop(X11Connection& connection, NativeOf nativeOf, WindowOf windowOf)
    : m_connection(connection), m_ownWindow(connection), m_nativeOf(std::move(nativeOf)),
      m_windowOf(std::move(windowOf))
{
    m_window = m_ownWindow.Id();
    m_aware = connection.InternAtom("XdndAware");
    m_enter = connection.InternAtom("XdndEnter");
    m_position = connection.InternAtom("XdndPosition");
    m_status = connection.InternAtom("XdndStatus");
    m_leave = connection.InternAtom("XdndLeave");
    m_drop = connection.InternAtom("XdndDrop");
    m_finished = connection.InternAtom("XdndFinished");
    m_selection = connection.InternAtom("XdndSelection");
    m_typeList = connection.InternAtom("XdndTypeList");
    m_actionCopy = connection.InternAtom("XdndActionCopy");
    m_actionMove = connection.InternAtom("XdndActionMove");
    m_actionLink = connection.InternAtom("XdndActionLink");
    m_targets = connection.InternAtom("TARGETS");
    m_utf8 = connection.InternAtom("UTF8_STRING");
    m_uriList = connection.InternAtom("text/uri-list");
    // Each format gets its own property, so that both conversions can be under way at once without
    // one answer overwriting the other.
    m_transferProperties[0] = connection.InternAtom("HALVANE_DROP");
    m_transferProperties[1] = connection.InternAtom("HALVANE_DROP_1");
}

X11DragDrop::~X11DragDrop() = default;

// Bounds the two waits in Drop. The wait for a foreign source's data uses kSourceDataTimeout
// instead.
void X11DragDrop::SetTimeout(std::chrono::milliseconds timeout)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeout = timeout;
}

void X11DragDrop::MarkAware(::Window xid)
{
    // Xlib takes format 32 data as an array of long, even where long has 64 bits, so the variable
    // must be a long and not a 32-bit integer.
    const long version = kXdndVersion;
    XChangeProperty(m_connection.Display(), xid, m_aware, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&version), 1);
}

// One action must stand for a set of effects, so copy wins over move and move over link: COPY |
// MOVE becomes the copy action. No effect at all becomes kXNone.
Atom X11DragDrop::ActionOfEffect(std::uint32_t effect) const
{
    if ((effect & DROPEFFECT_COPY) != 0)
    {
        return m_actionCopy;
    }
    if ((effect & DROPEFFECT_MOVE) != 0)
    {
        return m_actionMove;
    }
    return (effect & DROPEFFECT_LINK) != 0 ? m_actionLink : kXNone;
}

// An action other than these three, kXNone included, counts as no effect, so what we do not know
// is never reported as performed.
std::uint32_t X11DragDrop::EffectOfAction(Atom action) const
{
    if (action == m_actionCopy)
    {
        return DROPEFFECT_COPY;
    }
    if (action == m_actionMove)
    {
        return DROPEFFECT_MOVE;
    }
    return action == m_actionLink ? DROPEFFECT_LINK : DROPEFFECT_NONE;
}

// Sends one message of five longs without flushing; callers flush once they have queued all they
// want to send.
void X11DragDrop::SendClientMessage(::Window to, Atom type, const long (&data)[5])
{
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.display = m_connection.Display();
    event.xclient.window = to;
    event.xclient.message_type = type;
    event.xclient.format = 32;
    std::copy(std::begin(data), std::end(data), event.xclient.data.l);
    X11Connection::ErrorTrap trap(m_connection);
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(m_connection.Display(), to, False, NoEventMask, &event);
    // A client that went away takes no notice; nothing to undo.
    trap.Failed();
}

// ---- Reader thread ----

bool X11DragDrop::HandleEvent(XEvent& event)
{
    // Returning true means the event belonged to drag and drop and is used up; false leaves it to
    // other handlers. Nothing here calls a drop target or a data object, as those belong to other
    // threads.
    if (event.type == ClientMessage)
    {
        const XClientMessageEvent& message = event.xclient;
        const Atom type = message.message_type;
        if (type == m_enter || type == m_position || type == m_leave || type == m_drop)
        {
            // A message for a window we do not know is swallowed, since no owner thread could take
            // it.
            const WindowHandle window = m_windowOf(message.window);
            if (!window)
            {
                return true;
            }
            Notice notice;
            notice.window = message.window;
            notice.type = type;
            std::copy(message.data.l, message.data.l + 5, notice.data);
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // A client flooding us loses its notices, not our memory.
                if (m_notices.size() >= kMaxPendingNotices)
                {
                    return true;
                }
                m_notices.push_back(notice);
            }
            // Posted after the lock is released, so the owner thread can take the queue at once.
            // There is a post for each notice, but one HandleIncoming empties the window's whole
            // share, so a later post may find nothing.
            WindowSystem::Instance().Post(window, kForeignDropNotice, 0, 0);
            return true;
        }
        if (type == m_status || type == m_finished)
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            // The first field names the window that answers. A late answer from a target the drag
            // has already left no longer matches and is dropped.
            if (m_outTarget != 0 && static_cast<::Window>(message.data.l[0]) == m_outTarget)
            {
                if (type == m_status)
                {
                    // Counted against m_positionsSent, which is how Drop knows whether the last
                    // position has been answered.
                    ++m_statusesSeen;
                    m_accepted = (message.data.l[1] & 1) != 0;
                    m_acceptedAction = m_accepted ? static_cast<Atom>(message.data.l[4]) : kXNone;
                }
                else
                {
                    m_finishedSeen = true;
                    // Version 5 tells whether the drop was performed, and how.
                    m_finishedOk = m_outVersion < 5 || (message.data.l[1] & 1) != 0;
                    m_finishedAction = m_outVersion < 5 ? kXNone : static_cast<Atom>(message.data.l[2]);
                }
                m_changed.notify_all();
            }
            return true;
        }
        return false;
    }
    if (event.type == SelectionRequest && event.xselectionrequest.selection == m_selection)
    {
        ServeSelection(event.xselectionrequest);
        return true;
    }
    if (event.type == SelectionNotify && event.xselection.requestor == m_window)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only answers to what we asked count; anything else is dropped.
        for (SourceRequest& request : m_requests)
        {
            // A refusal carries no property, so the target must identify the request, and the
            // property is compared only when there is one. Skipping answered requests keeps a
            // repeated reply from overwriting the first.
            if (!request.answered && event.xselection.target == request.target &&
                (event.xselection.property == request.property || event.xselection.property == kXNone))
            {
                request.answered = true;
                request.answer = event.xselection.property;
                m_changed.notify_all();
                break;
            }
        }
        return true;
    }
    // What else arrives for the own window is used up here, as no WindowHandle stands behind it.
    return event.xany.window == m_window;
}

// Answers another client that reads our drag, on the reader thread. It works from the blocks
// RenderOffer stored and does not touch the IDataObject, because the GUI thread may be waiting in
// Drop at that moment.
void X11DragDrop::ServeSelection(const XSelectionRequestEvent& request)
{
    ::Display* display = m_connection.Display();
    // Clients following the older convention leave the property empty; the target's name then
    // serves as the property.
    const Atom property = request.property != kXNone ? request.property : request.target;
    Atom answer = kXNone;
    std::shared_ptr<const ClipboardBlock> text;
    std::shared_ptr<const ClipboardBlock> files;
    {
        // Taking shared references keeps the blocks alive while they are converted without the
        // lock, even if EndDrag clears the offer meanwhile.
        std::lock_guard<std::mutex> lock(m_mutex);
        text = m_offerText;
        files = m_offerFiles;
    }
    X11Connection::ErrorTrap trap(m_connection);
    if (request.target == m_targets)
    {
        std::vector<long> atoms{static_cast<long>(m_targets)};
        if (text)
        {
            atoms.push_back(static_cast<long>(m_utf8));
        }
        if (files)
        {
            atoms.push_back(static_cast<long>(m_uriList));
        }
        XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
        answer = property;
    }
    else
    {
        // Stays empty for a target we do not offer. The answer is then kXNone, which tells the
        // requestor it was refused.
        std::optional<std::string> bytes;
        if (request.target == m_utf8 && text)
        {
            bytes = Utf8FromTextBlock(*text);
        }
        else if (request.target == m_uriList && files)
        {
            bytes = UriListFromFileListBlock(*files);
        }
        // Drags carry what fits one property: no incremental transfer.
        if (bytes && bytes->size() <= kMaxSelectionBytes)
        {
            XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(bytes->data()), static_cast<int>(bytes->size()));
            answer = property;
        }
    }
    // The requestor may have vanished while its property was written; such an error is collected
    // and ignored.
    trap.Failed();
    // Must follow the property write, since the requestor reads the property on this reply. It is
    // sent for refusals too, or the requestor would wait until its own timeout.
    ReplyToSelectionRequest(m_connection, request, answer);
}

// ---- Drops coming in (the window's owner thread) ----

void X11DragDrop::HandleIncoming(WindowHandle window)
{
    // The queue is shared by all windows. Each pass takes the oldest notice for this one, which
    // keeps its enter, position and drop in the order they came and leaves the others for their
    // own threads.
    const ::Window xid = m_nativeOf(window);
    for (;;)
    {
        Notice notice;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            const auto found = std::find_if(m_notices.begin(), m_notices.end(),
                                            [xid](const Notice& queued) { return queued.window == xid; });
            if (found == m_notices.end())
            {
                return;
            }
            // Copied out so that the lock is free while the notice is handled. Handling it can
            // lead to RequestSourceData, which takes the same mutex and waits for the reader
            // thread.
            notice = *found;
            m_notices.erase(found);
        }
        if (notice.type == m_enter)
        {
            HandleEnter(notice);
        }
        else if (notice.type == m_position)
        {
            HandlePosition(notice);
        }
        else if (notice.type == m_drop)
        {
            // A leave counts only when it comes from the source of the current drag; one from an
            // earlier source must not end a newer drag.
            HandleDrop(notice);
        }
        else if (notice.type == m_leave && static_cast<::Window>(notice.data[0]) == m_in.source)
        {
            EndIncoming();
        }
    }
}

std::vector<Atom> X11DragDrop::SourceTypes(const Notice& notice)
{
    std::vector<Atom> types;
    // Bit 0 of the second field says that there are more types than the three the message can
    // hold. When it is clear, unused slots are 0 and are skipped.
    if ((notice.data[1] & 1) == 0)
    {
        for (int i = 2; i < 5; ++i)
        {
            if (notice.data[i] != 0)
            {
                types.push_back(static_cast<Atom>(notice.data[i]));
            }
        }
        return types;
    }
    // More than three: the source lists them on its window.
    return ReadAtomList(m_connection, static_cast<::Window>(notice.data[0]), m_typeList, kMaxSourceTypes);
}

void X11DragDrop::HandleEnter(const Notice& notice)
{
    // A source may have died without a leave or drop. Ending its drag first gives the old target
    // its DragLeave and releases the old data object.
    EndIncoming();
    // The version sits in the top byte: 0x05000000 gives 5.
    if ((notice.data[1] >> 24) < 3)
    {
        // Versions before 3 name their types differently; not taken.
        return;
    }
    const std::vector<Atom> types = SourceTypes(notice);
    const bool text = std::find(types.begin(), types.end(), m_utf8) != types.end();
    const bool files = std::find(types.begin(), types.end(), m_uriList) != types.end();
    m_in.source = static_cast<::Window>(notice.data[0]);
    m_in.window = notice.window;
    // Made even when neither type is offered, since a non-null data object is what marks a drag as
    // under way. A target can then look at the empty format list and refuse.
    m_in.data = new X11DropDataObject(*this, text, files);
}

// XDND messages do not carry the buttons and modifiers, so they are asked from the server. These
// are the states at the time of the call, not at the time the source sent its message.
std::uint32_t X11DragDrop::PointerKeyState()
{
    ::Window root = 0;
    ::Window child = 0;
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned int mask = 0;
    std::uint32_t keyState = MK_LBUTTON;
    // Fails when the pointer is on another screen. The left button alone is then assumed, as a
    // drag is going on.
    if (XQueryPointer(m_connection.Display(), m_connection.Root(), &root, &child, &rootX, &rootY, &x, &y, &mask))
    {
        keyState = 0;
        keyState |= (mask & Button1Mask) != 0 ? MK_LBUTTON : 0;
        // X numbers the middle button 2 and the right one 3.
        keyState |= (mask & Button3Mask) != 0 ? MK_RBUTTON : 0;
        keyState |= (mask & Button2Mask) != 0 ? MK_MBUTTON : 0;
        keyState |= (mask & ShiftMask) != 0 ? MK_SHIFT : 0;
        keyState |= (mask & ControlMask) != 0 ? MK_CONTROL : 0;
        keyState |= (mask & Mod1Mask) != 0 ? MK_ALT : 0;
    }
    return keyState;
}

void X11DragDrop::HandlePosition(const Notice& notice)
{
    // A position counts only after an accepted enter from the same source.
    if (m_in.data == nullptr || static_cast<::Window>(notice.data[0]) != m_in.source)
    {
        return;
    }
    // Both coordinates are packed into one field, x in the upper half: 0x01F40064 is x = 500, y =
    // 100.
    m_in.screen = Point{static_cast<std::int32_t>((notice.data[2] >> 16) & 0xFFFF),
                        static_cast<std::int32_t>(notice.data[2] & 0xFFFF)};
    // Kept for RequestSourceData, which asks for the selection as of this time.
    m_in.time = static_cast<unsigned long>(notice.data[3]);
    m_in.action = static_cast<Atom>(notice.data[4]);
    // A target may always copy; the source's proposal adds its own action.
    const std::uint32_t allowed = DROPEFFECT_COPY | EffectOfAction(m_in.action);
    const std::uint32_t keyState = PointerKeyState();

    IDropTarget* target = DropTargetAt(m_in.screen);
    std::uint32_t effect = DROPEFFECT_NONE;
    // The pointer has moved to a different target, or on or off one. The old target gets its
    // DragLeave before the new one gets its DragEnter, so at most one target is entered at a time.
    if (target != m_in.target)
    {
        if (m_in.target != nullptr)
        {
            m_in.target->DragLeave();
            m_in.target->Release();
            m_in.target = nullptr;
        }
        if (target != nullptr)
        {
            // This reference is held in m_in until the target is left or dropped on, so the target
            // outlives the notices in between.
            target->AddRef();
            m_in.target = target;
            // Goes in as what is allowed and comes back as what the target chose.
            effect = allowed;
            if (Failed(target->DragEnter(m_in.data, keyState, m_in.screen, &effect)))
            {
                effect = DROPEFFECT_NONE;
            }
        }
    }
    else if (target != nullptr)
    {
        effect = allowed;
        if (Failed(target->DragOver(keyState, m_in.screen, &effect)))
        {
            effect = DROPEFFECT_NONE;
        }
    }
    // A target may answer with more than was allowed. If the source proposed copy and the target
    // answers move, nothing remains and the status says no.
    m_in.effect = effect & allowed;
    // Bit 1: send every move, since our targets may answer differently
    // anywhere in the window.
    const long status[5] = {static_cast<long>(m_in.window), (m_in.effect != 0 ? 1 : 0) | 2, 0, 0,
                            static_cast<long>(ActionOfEffect(m_in.effect))};
    // Sent even when no target is under the pointer, because the source waits for an answer to its
    // position.
    SendClientMessage(m_in.source, m_status, status);
    XFlush(m_connection.Display());
}

void X11DragDrop::HandleDrop(const Notice& notice)
{
    if (m_in.data == nullptr || static_cast<::Window>(notice.data[0]) != m_in.source)
    {
        return;
    }
    // A drop carries its time in the third field, a position in the fourth.
    m_in.time = static_cast<unsigned long>(notice.data[2]);
    std::uint32_t effect = DROPEFFECT_NONE;
    // A source that sends none of its data has nothing to drop: the drop
    // is refused rather than handed on empty.
    if (m_in.target != nullptr && m_in.effect != DROPEFFECT_NONE && !m_in.data->SourceAnswered())
    {
        // The target stays in m_in here, so EndIncoming gives it a DragLeave in place of the Drop.
        m_in.effect = DROPEFFECT_NONE;
    }
    if (m_in.target != nullptr && m_in.effect != DROPEFFECT_NONE)
    {
        IDropTarget* target = m_in.target;
        // Cleared before the call, because a target that gets Drop must not get DragLeave from
        // EndIncoming as well. The reference passes to the local pointer and is released below.
        m_in.target = nullptr;
        effect = DROPEFFECT_COPY | EffectOfAction(m_in.action);
        const std::uint32_t allowed = effect;
        // The drop means the left button has been let go, so it is removed even if the server
        // still reports it as down.
        if (Failed(target->Drop(m_in.data, PointerKeyState() & ~MK_LBUTTON, m_in.screen, &effect)))
        {
            effect = DROPEFFECT_NONE;
        }
        effect &= allowed;
        target->Release();
    }
    // Saved because EndIncoming clears m_in, and the closing message still has to go to this
    // window.
    const ::Window source = m_in.source;
    // Version 5: whether the drop was performed, and its action.
    const long finished[5] = {static_cast<long>(m_in.window), effect != 0 ? 1 : 0,
                              static_cast<long>(ActionOfEffect(effect)), 0, 0};
    EndIncoming();
    // Goes out for refused drops as well, so the source need not wait for its timeout. It comes
    // after the data was read and detached, since the source may discard it from then on.
    SendClientMessage(source, m_finished, finished);
    XFlush(m_connection.Display());
}

// Ends the drag in whatever state it is and may be called with none under way. A target still
// entered is told to leave.
void X11DragDrop::EndIncoming()
{
    if (m_in.target != nullptr)
    {
        m_in.target->DragLeave();
        m_in.target->Release();
    }
    if (m_in.data != nullptr)
    {
        // A target may hold its own reference, so releasing ours need not destroy the object.
        // Detaching keeps it from asking a source that is gone.
        m_in.data->Detach();
        m_in.data->Release();
    }
    m_in = Incoming{};
}

// Returns one answer for each target, empty where the source refused, stayed silent or sent
// something unusable. It blocks until the reader thread has seen the replies, so it must not run
// on that thread or be called with m_mutex held.
std::vector<X11DragDrop::SourceAnswer> X11DragDrop::RequestSourceData(const std::vector<Atom>& targets)
{
    ::Display* display = m_connection.Display();
    const std::size_t count = std::min(targets.size(), std::size(m_transferProperties));
    std::vector<SourceAnswer> answers(targets.size());
    std::unique_lock<std::mutex> lock(m_mutex);
    // The requests are registered before they are sent; otherwise a fast reply would find nothing
    // asked and be dropped.
    m_requests.clear();
    for (std::size_t index = 0; index < count; ++index)
    {
        m_requests.push_back(SourceRequest{targets[index], m_transferProperties[index], false, kXNone});
    }
    // A private copy to send from, since the reader thread may already be marking m_requests while
    // later requests go out.
    const std::vector<SourceRequest> asked = m_requests;
    lock.unlock();
    for (const SourceRequest& request : asked)
    {
        // Removes what an earlier transfer may have left, so that only the new answer can be read.
        XDeleteProperty(display, m_window, request.property);
        XConvertSelection(display, m_selection, request.target, request.property, m_window,
                          static_cast<Time>(m_in.time != 0 ? m_in.time : CurrentTime));
    }
    XFlush(display);
    lock.lock();
    // One wait covers all requests together. A refusal counts as an answer and ends the wait
    // early, and an empty list does not wait at all.
    m_changed.wait_for(lock, kSourceDataTimeout, [this] {
        return std::all_of(m_requests.begin(), m_requests.end(),
                           [](const SourceRequest& request) { return request.answered; });
    });
    // Taken after a timeout too: if the source sent the text but not the files, the text is still
    // used.
    const std::vector<SourceRequest> told = m_requests;
    // Answers that come later find nothing asked.
    m_requests.clear();
    lock.unlock();
    for (std::size_t index = 0; index < told.size(); ++index)
    {
        const SourceRequest& request = told[index];
        PropertyRead read;
        // Drags carry what fits one property: no incremental transfer.
        if (request.answered && request.answer != kXNone &&
            TakeProperty(m_connection, m_window, request.property, read) && read.present && read.format == 8 &&
            read.type == request.target)
        {
            answers[index] = std::move(read.bytes);
        }
    }
    return answers;
}

// ---- Drags going out (the GUI thread running DoDragDrop) ----

void X11DragDrop::BeginDrag(IDataObject* data, std::uint32_t allowed)
{
    // Drops the reference and the offer of an earlier drag before they are replaced. The new data
    // is not read yet; RenderOffer does that when the pointer first reaches another client's
    // window.
    EndDrag();
    m_outData = data;
    if (m_outData != nullptr)
    {
        m_outData->AddRef();
    }
    m_outAllowed = allowed;
    m_offerRendered = false;
}

// Reads the text and file list from the data object on the GUI thread, at most once a drag, and
// publishes them for the reader thread to serve. Call it before a target is told of the drag.
void X11DragDrop::RenderOffer()
{
    if (m_offerRendered || m_outData == nullptr)
    {
        return;
    }
    // Set first, so that a data object that fails is not asked again at each new target.
    m_offerRendered = true;
    std::shared_ptr<const ClipboardBlock> blocks[2];
    const ClipboardFormat formats[2] = {kClipboardUnicodeText, kClipboardFileList};
    for (int i = 0; i < 2; ++i)
    {
        const FORMATETC descriptor = DescriptorOf(formats[i]);
        STGMEDIUM medium;
        if (m_outData->GetData(&descriptor, &medium) == S_OK && medium.tymed == TYMED_HGLOBAL)
        {
            blocks[i] = medium.hGlobal;
        }
        // The block was shared, not borrowed, so it outlives the medium. The medium is released
        // after a failed call as well.
        ReleaseStgMedium(medium);
    }
    // Only what converts is offered.
    if (blocks[0] && !Utf8FromTextBlock(*blocks[0]))
    {
        blocks[0].reset();
    }
    if (blocks[1] && !UriListFromFileListBlock(*blocks[1]))
    {
        blocks[1].reset();
    }
    // Locked only to publish the result: GetData is foreign code and may take long, and the reader
    // thread must not wait for it.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_offerText = blocks[0];
    m_offerFiles = blocks[1];
}

::Window X11DragDrop::AwareWindowAt(int x, int y, long& version)
{
    ::Display* display = m_connection.Display();
    ::Window at = m_connection.Root();
    // Windows of other clients can vanish at any step of this walk; the errors that causes are
    // caught here.
    X11Connection::ErrorTrap trap(m_connection);
    // Down from the root through the windows under the point, to the first
    // that says it is aware (a window manager's frame holds the client).
    for (int depth = 0; depth < 16; ++depth)
    {
        int childX = 0;
        int childY = 0;
        ::Window child = 0;
        // Yields the child of the current window that holds the point, or 0 when there is none
        // deeper.
        if (!XTranslateCoordinates(display, m_connection.Root(), at, x, y, &childX, &childY, &child) || child == 0)
        {
            break;
        }
        at = child;
        const std::vector<Atom> aware = ReadAtomList(m_connection, at, m_aware, 1);
        const long found = aware.empty() ? 0 : static_cast<long>(aware.front());
        // Targets speaking less than version 3 are passed over, and the walk goes on inside them.
        if (found >= 3)
        {
            // Both sides speak the lower version: a target advertising 4 gets 4, one advertising 6
            // gets 5.
            version = std::min(found, kXdndVersion);
            // A window of our own gives 0, the same result as finding none.
            return m_windowOf(at) ? 0 : at;
        }
    }
    trap.Failed();
    return 0;
}

// Does not wait for the target. The effect returned comes from the latest status so far, which may
// answer an earlier position; Drop is what waits for the last one.
std::uint32_t X11DragDrop::Track(Point screen, std::uint32_t keyState)
{
    long version = 0;
    const ::Window target = AwareWindowAt(screen.x, screen.y, version);
    if (target != m_outTarget)
    {
        LeaveOutgoing();
        if (target == 0)
        {
            return DROPEFFECT_NONE;
        }
        // Must come before the selection is claimed and the enter is sent, because the target may
        // ask for the data at once.
        RenderOffer();
        std::vector<long> types;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_offerText)
            {
                types.push_back(static_cast<long>(m_utf8));
            }
            if (m_offerFiles)
            {
                types.push_back(static_cast<long>(m_uriList));
            }
            // The counts and answers start afresh together with the new target under one lock, so
            // the reader thread cannot credit an old answer to it.
            m_outTarget = target;
            m_outVersion = version;
            m_positionsSent = 0;
            m_statusesSeen = 0;
            m_accepted = false;
            m_acceptedAction = kXNone;
            m_finishedSeen = false;
        }
        XSetSelectionOwner(m_connection.Display(), m_selection, m_window, CurrentTime);
        // The version goes in the top byte, where HandleEnter reads it as well. Bit 0 stays clear,
        // as our two types at most fit the three slots.
        long enter[5] = {static_cast<long>(m_window), version << 24, 0, 0, 0};
        for (std::size_t i = 0; i < types.size() && i < 3; ++i)
        {
            enter[2 + i] = types[i];
        }
        SendClientMessage(target, m_enter, enter);
    }
    // Control asks for copy and Shift for move, but only where the data's owner allows it. With
    // copy and move allowed, Shift proposes move; with no key the whole set is kept and
    // ActionOfEffect picks copy.
    std::uint32_t wanted = m_outAllowed;
    if ((keyState & MK_CONTROL) != 0 && (m_outAllowed & DROPEFFECT_COPY) != 0)
    {
        wanted = DROPEFFECT_COPY;
    }
    else if ((keyState & MK_SHIFT) != 0 && (m_outAllowed & DROPEFFECT_MOVE) != 0)
    {
        wanted = DROPEFFECT_MOVE;
    }
    // Packs the point as HandlePosition unpacks it: x = 500, y = 100 becomes 0x01F40064.
    const long position[5] = {static_cast<long>(m_window), 0,
                              (static_cast<long>(screen.x & 0xFFFF) << 16) | (screen.y & 0xFFFF), CurrentTime,
                              static_cast<long>(ActionOfEffect(wanted))};
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_positionsSent;
    }
    SendClientMessage(target, m_position, position);
    XFlush(m_connection.Display());
    std::lock_guard<std::mutex> lock(m_mutex);
    // A target may name an action we did not allow; the mask turns that into no effect.
    return m_accepted ? EffectOfAction(m_acceptedAction) & m_outAllowed : DROPEFFECT_NONE;
}

void X11DragDrop::LeaveOutgoing()
{
    ::Window target = 0;
    {
        // The target is forgotten before the message goes out, so a status still on its way from
        // it is ignored. A second call finds no target and sends nothing.
        std::lock_guard<std::mutex> lock(m_mutex);
        target = m_outTarget;
        m_outTarget = 0;
        m_accepted = false;
    }
    if (target != 0)
    {
        const long leave[5] = {static_cast<long>(m_window), 0, 0, 0, 0};
        SendClientMessage(target, m_leave, leave);
        XFlush(m_connection.Display());
    }
}

void X11DragDrop::Leave() { LeaveOutgoing(); }

// Blocks the GUI thread for up to two timeouts, one for the last status and one for the finish.
// The reader thread must keep running meanwhile, as it delivers both and serves the data.
std::uint32_t X11DragDrop::Drop(std::uint32_t keyState)
{
    (void)keyState;
    std::unique_lock<std::mutex> lock(m_mutex);
    const ::Window target = m_outTarget;
    if (target == 0)
    {
        return DROPEFFECT_NONE;
    }
    // The answer to the last position decides; it may still be on its way.
    m_changed.wait_for(lock, m_timeout, [this] { return m_statusesSeen >= m_positionsSent; });
    // With 7 positions sent and 6 statuses seen, the last answer is missing and the drop is given
    // up. The target gets a leave instead, so that it can forget the drag.
    if (!m_accepted || m_statusesSeen < m_positionsSent)
    {
        lock.unlock();
        LeaveOutgoing();
        return DROPEFFECT_NONE;
    }
    // Read while the lock is still held, and kept for targets whose finish names no action.
    const std::uint32_t accepted = EffectOfAction(m_acceptedAction);
    lock.unlock();
    const long drop[5] = {static_cast<long>(m_window), 0, CurrentTime, 0, 0};
    SendClientMessage(target, m_drop, drop);
    XFlush(m_connection.Display());
    // The finish may have arrived before the lock is taken again. The flag remembers it, so the
    // wait then ends at once.
    lock.lock();
    // The target reads the data (served by the reader thread) before it
    // says it has finished.
    const bool finished = m_changed.wait_for(lock, m_timeout, [this] { return m_finishedSeen; });
    // Cleared without a leave, as the drop has already ended the drag for the target. EndDrag then
    // finds nothing to leave.
    m_outTarget = 0;
    if (!finished || !m_finishedOk)
    {
        return DROPEFFECT_NONE;
    }
    // Before version 5 the finish does not say what was done, so the action accepted last stands
    // in.
    const std::uint32_t performed = m_finishedAction != kXNone ? EffectOfAction(m_finishedAction) : accepted;
    return performed & m_outAllowed;
}

// Works after a drop, after a leave or in the middle of a drag, and again when nothing is left.
// The selection is not given up here, but with the offer cleared, later requests for text or files
// are refused.
void X11DragDrop::EndDrag()
{
    LeaveOutgoing();
    if (m_outData != nullptr)
    {
        m_outData->Release();
        m_outData = nullptr;
    }
    m_offerRendered = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_offerText.reset();
    m_offerFiles.reset();
}

} // namespace Platform::Windowing::X11
