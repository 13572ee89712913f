/*
 * Keeps this process's clipboard blocks and exchanges them with other X clients through the
 * CLIPBOARD selection. While the process owns the selection, reads come from the stored entries;
 * otherwise they become a request to the owner, and the calling thread blocks until the reader
 * thread hands the answer to HandleEvent. HandleEvent also serves other clients' requests, sending
 * large blocks in chunks. m_mutex guards the shared state and must be free while a request waits,
 * because the reader takes it to deliver the answer. Fetching or changing data needs a successful
 * Open on the same thread first.
 */
#include "Platform/Windowing/X11/X11ClipboardStore.h"

#include "Platform/Windowing/X11/SelectionConverters.h"

#include <algorithm>
#include <cstring>

namespace Platform::Windowing::X11
{

namespace
{

// Each pending transfer holds on to its data, so their number is bounded; a large request beyond
// it is refused.
constexpr std::size_t kMaxOutgoingTransfers = 16;
// Counted from the start of a transfer, not from its last chunk. RequestTarget applies the same
// limit to a whole incoming INCR transfer.
constexpr std::chrono::seconds kOutgoingTransferLimit{30};

} // namespace

X11ClipboardStore::X11ClipboardStore(X11Connection& connection, std::chrono::milliseconds timeout)
    : m_connection(connection), m_ownWindow(connection), m_timeout(timeout)
{
    ::Display* display = connection.Display();
    // The same window is the selection owner when we offer data and the requestor when we ask for
    // it, so HandleEvent tells our events from others' by comparing with this id.
    m_window = m_ownWindow.Id();
    m_clipboard = connection.InternAtom("CLIPBOARD");
    m_targets = connection.InternAtom("TARGETS");
    m_utf8 = connection.InternAtom("UTF8_STRING");
    m_uriList = connection.InternAtom("text/uri-list");
    m_incr = connection.InternAtom("INCR");
    // Names the property on our window where other owners put the data we ask for. There is just
    // one, which is why RequestTarget lets one request run at a time.
    m_transferProperty = connection.InternAtom("HALVANE_SELECTION");
    m_atomType = XA_ATOM;
    XFlush(display);
}

X11ClipboardStore::~X11ClipboardStore() = default;

void X11ClipboardStore::SetTimeout(std::chrono::milliseconds timeout)
{
    // A request already under way copied the old value when it began; the new one counts from the
    // next request.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeout = timeout;
}

bool X11ClipboardStore::Open()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The holding thread may open again, and each Open needs its own Close: after two Opens, the
    // first Close lowers the count to 1 and the clipboard stays held. Another thread is refused at
    // once rather than made to wait.
    if (m_openCount > 0 && m_holder != std::this_thread::get_id())
    {
        return false;
    }
    m_holder = std::this_thread::get_id();
    ++m_openCount;
    return true;
}

bool X11ClipboardStore::Close()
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

bool X11ClipboardStore::HeldByCallerLocked() const
{
    return m_openCount > 0 && m_holder == std::this_thread::get_id();
}

// Makes our window the selection owner, with m_mutex held. Becoming owner anew drops the old
// entries, while a caller that is already the owner keeps them, so successive SetData calls add
// up.
bool X11ClipboardStore::TakeOwnershipLocked()
{
    if (m_owned)
    {
        return true;
    }
    ::Display* display = m_connection.Display();
    X11Connection::ErrorTrap trap(m_connection);
    XSetSelectionOwner(display, m_clipboard, m_window, CurrentTime);
    // XSetSelectionOwner reports no outcome of its own, so the server is asked who the owner is
    // now.
    const bool owned = XGetSelectionOwner(display, m_clipboard) == m_window;
    if (trap.Failed() || !owned)
    {
        return false;
    }
    m_owned = true;
    m_entries.clear();
    return true;
}

bool X11ClipboardStore::Empty()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!HeldByCallerLocked())
    {
        return false;
    }
    if (!TakeOwnershipLocked())
    {
        return false;
    }
    // TakeOwnershipLocked clears the entries just when ownership is new; this covers the case
    // where we were the owner already.
    m_entries.clear();
    ++m_sequence;
    return true;
}

bool X11ClipboardStore::SetData(ClipboardFormat format, const void* data, std::size_t size)
{
    if (format == kClipboardNoFormat || (data == nullptr && size > 0))
    {
        return false;
    }
    // The copy is made before locking, so a large block does not hold up the reader thread.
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
    // Registered formats are numbered without gaps from the first one: with two names registered,
    // first + 0 and first + 1 pass and first + 2 is refused. Formats below that range are stored
    // without a check, but other clients are offered just those that have a target.
    if (format >= kFirstRegisteredClipboardFormat && format - kFirstRegisteredClipboardFormat >= m_names.size())
    {
        return false;
    }
    // Storing makes this process the owner: another client's offer cannot
    // be merged with ours.
    if (!TakeOwnershipLocked())
    {
        return false;
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [format](const Entry& entry) { return entry.first == format; });
    if (found != m_entries.end())
    {
        // The pointer is replaced, not the bytes behind it: a GetData caller or a running transfer
        // that shares the old block goes on with unchanged data.
        found->second = std::move(block);
    }
    else
    {
        m_entries.emplace_back(format, std::move(block));
    }
    ++m_sequence;
    return true;
}

// Asks the server whether the selection is still ours, since m_owned is merely what we last knew.
// A loss found here drops the entries and advances the sequence number, so even const readers can
// change the state. Needs m_mutex. The broken connection is tested first, so that no call is made
// on it.
bool X11ClipboardStore::StillOwnedLocked() const
{
    if (!m_owned)
    {
        return false;
    }
    if (m_connection.IsBroken() || XGetSelectionOwner(m_connection.Display(), m_clipboard) != m_window)
    {
        m_owned = false;
        m_entries.clear();
        ++m_sequence;
    }
    return m_owned;
}

std::shared_ptr<const ClipboardBlock> X11ClipboardStore::GetData(ClipboardFormat format) const
{
    Atom target = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!HeldByCallerLocked() || format == kClipboardNoFormat)
        {
            return nullptr;
        }
        // As owner, the entries are the whole answer: a format missing from them gives null
        // without a request to the server. Text and file lists come back in the stored form, with
        // no conversion.
        if (StillOwnedLocked())
        {
            for (const Entry& entry : m_entries)
            {
                if (entry.first == format)
                {
                    return entry.second;
                }
            }
            return nullptr;
        }
        target = TargetOfFormatLocked(format);
    }
    // A format with no X target cannot be asked of another client. The lock was released above
    // because RequestTarget takes m_mutex itself.
    if (target == 0)
    {
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    Atom type = 0;
    int bitsPerItem = 0;
    // The conversions below work on plain bytes, so an answer in 16-bit or 32-bit items is turned
    // down.
    if (!RequestTarget(target, bytes, type, bitsPerItem) || bitsPerItem != 8)
    {
        return nullptr;
    }
    std::optional<ClipboardBlock> block;
    if (format == kClipboardUnicodeText)
    {
        block = TextBlockFromUtf8(bytes.data(), bytes.size());
    }
    else if (format == kClipboardFileList)
    {
        block = FileListBlockFromUriList(bytes.data(), bytes.size());
    }
    else
    {
        block = std::move(bytes);
    }
    if (!block)
    {
        return nullptr;
    }
    return std::make_shared<const ClipboardBlock>(std::move(*block));
}

// Steps through the formats on offer: kClipboardNoFormat asks for the first, and the last is
// followed by kClipboardNoFormat. With A and B stored, the calls give A, then B, then the end. A
// format no longer in the list also ends the walk. When another client owns the selection, each
// step asks it for its list again, so a step can block.
ClipboardFormat X11ClipboardStore::NextFormat(ClipboardFormat format) const
{
    std::vector<ClipboardFormat> formats;
    bool owned = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!HeldByCallerLocked())
        {
            return kClipboardNoFormat;
        }
        owned = StillOwnedLocked();
        if (owned)
        {
            for (const Entry& entry : m_entries)
            {
                formats.push_back(entry.first);
            }
        }
    }
    if (!owned)
    {
        formats = ForeignFormats();
    }
    if (formats.empty())
    {
        return kClipboardNoFormat;
    }
    if (format == kClipboardNoFormat)
    {
        return formats.front();
    }
    const auto found = std::find(formats.begin(), formats.end(), format);
    return (found == formats.end() || found + 1 == formats.end()) ? kClipboardNoFormat : *(found + 1);
}

// Unlike GetData and NextFormat, this works without the clipboard being open. It can still block
// for the timeout when another client owns the selection.
bool X11ClipboardStore::HasFormat(ClipboardFormat format) const
{
    if (format == kClipboardNoFormat)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (StillOwnedLocked())
        {
            return std::any_of(m_entries.begin(), m_entries.end(),
                               [format](const Entry& entry) { return entry.first == format; });
        }
    }
    const std::vector<ClipboardFormat> formats = ForeignFormats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

std::uint32_t X11ClipboardStore::SequenceNumber() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_sequence;
}

ClipboardFormat X11ClipboardStore::RegisterFormat(const std::string& name)
{
    // An embedded zero would cut the name short when it is passed on as a C string, and two
    // different names could then share one atom.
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
    // Both ends of the range are usable, hence the 1 added.
    constexpr std::size_t kCapacity = kLastRegisteredClipboardFormat - kFirstRegisteredClipboardFormat + 1;
    if (m_names.size() >= kCapacity)
    {
        return kClipboardNoFormat;
    }
    // The format number encodes the index into m_names and m_nameAtoms. The two must grow together
    // and nothing may be removed from them, or numbers already handed out would point at other
    // names.
    const ClipboardFormat format = kFirstRegisteredClipboardFormat + static_cast<ClipboardFormat>(m_names.size());
    m_names.push_back(name);
    m_nameAtoms.push_back(m_connection.InternAtom(name.c_str()));
    m_registered.emplace(name, format);
    return format;
}

bool X11ClipboardStore::FormatName(ClipboardFormat format, std::string& name) const
{
    name.clear();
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

// Gives the X target a format is offered and asked for under, or 0 when it has none.
// FormatOfTargetLocked is the inverse; a kind of data added to one must be added to the other, or
// it could be offered but not served.
Atom X11ClipboardStore::TargetOfFormatLocked(ClipboardFormat format) const
{
    if (format == kClipboardUnicodeText)
    {
        return m_utf8;
    }
    if (format == kClipboardFileList)
    {
        return m_uriList;
    }
    if (format >= kFirstRegisteredClipboardFormat && format - kFirstRegisteredClipboardFormat < m_nameAtoms.size())
    {
        return m_nameAtoms[format - kFirstRegisteredClipboardFormat];
    }
    return 0;
}

ClipboardFormat X11ClipboardStore::FormatOfTargetLocked(Atom target) const
{
    if (target == 0)
    {
        return kClipboardNoFormat;
    }
    if (target == m_utf8)
    {
        return kClipboardUnicodeText;
    }
    if (target == m_uriList)
    {
        return kClipboardFileList;
    }
    const auto found = std::find(m_nameAtoms.begin(), m_nameAtoms.end(), target);
    return found == m_nameAtoms.end()
               ? kClipboardNoFormat
               : kFirstRegisteredClipboardFormat + static_cast<ClipboardFormat>(found - m_nameAtoms.begin());
}

std::vector<ClipboardFormat> X11ClipboardStore::ForeignFormats() const
{
    std::vector<std::uint8_t> bytes;
    Atom type = 0;
    int bitsPerItem = 0;
    std::vector<ClipboardFormat> formats;
    // A TARGETS answer must be a list of atoms in 32-bit items. Anything else, a refusal or
    // timeout included, counts as no formats.
    if (!RequestTarget(m_targets, bytes, type, bitsPerItem) || type != m_atomType || bitsPerItem != 32)
    {
        return formats;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    // Xlib hands over 32-bit items as an array of long, so the step is the size of a long and not
    // 4 bytes: where long has 8 bytes, 24 bytes hold three atoms. The owner's order is kept;
    // unknown targets and repeats are skipped.
    for (std::size_t offset = 0; offset + sizeof(long) <= bytes.size(); offset += sizeof(long))
    {
        long atom = 0;
        std::memcpy(&atom, bytes.data() + offset, sizeof(long));
        const ClipboardFormat format = FormatOfTargetLocked(static_cast<Atom>(atom));
        if (format != kClipboardNoFormat && std::find(formats.begin(), formats.end(), format) == formats.end())
        {
            formats.push_back(format);
        }
    }
    return formats;
}

// Asks the selection's owner for one target and waits for the data, in one piece or by INCR. The
// outputs count just when it returns true; a failed transfer may leave part of the data in them.
// The caller must not hold m_mutex.
bool X11ClipboardStore::RequestTarget(Atom target, std::vector<std::uint8_t>& bytes, Atom& type, int& format) const
{
    if (m_connection.IsReaderThread() || m_connection.IsBroken())
    {
        // The reader delivers the answer: waiting on it would never end.
        return false;
    }
    // Requests share one property and one set of notification fields, so they run one after
    // another. This lock is taken before m_mutex, and that order must be kept.
    std::lock_guard<std::mutex> requestLock(m_requestMutex);
    ::Display* display = m_connection.Display();
    std::chrono::milliseconds timeout;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset before the request is sent; done afterwards, it could wipe out an answer the
        // reader had already delivered.
        m_notified = false;
        m_notifiedProperty = 0;
        m_newValues = 0;
        timeout = m_timeout;
    }
    // Removes what an earlier request may have left, so that it is not read as the new answer.
    XDeleteProperty(display, m_window, m_transferProperty);
    XConvertSelection(display, m_clipboard, target, m_transferProperty, m_window, CurrentTime);
    XFlush(display);

    const auto readProperty = [&](std::vector<std::uint8_t>& out, Atom& outType, int& outFormat, bool& present) {
        PropertyRead read;
        const bool complete = TakeProperty(m_connection, m_window, m_transferProperty, read);
        present = read.present;
        if (present)
        {
            out = std::move(read.bytes);
            outType = read.type;
            outFormat = read.format;
        }
        return complete;
    };

    std::unique_lock<std::mutex> lock(m_mutex);
    // The owner refuses a conversion by naming no property in its notice.
    if (!m_incomingChanged.wait_for(lock, timeout, [this] { return m_notified; }) || m_notifiedProperty == kXNone)
    {
        return false;
    }
    // The count is taken before the property is read and deleted, because the deletion lets the
    // owner write the next chunk at once. If the INCR announcement made the count 1, the first
    // chunk makes it 2 and the wait below sees the change even when it starts late.
    std::uint64_t seenNewValues = m_newValues;
    lock.unlock();

    bool present = false;
    std::vector<std::uint8_t> first;
    if (!readProperty(first, type, format, present) || !present)
    {
        return false;
    }
    if (type != m_incr)
    {
        bytes = std::move(first);
        return true;
    }

    // INCR: our deletion above asks for the first chunk; each new value is
    // read and deleted, and an empty one ends the transfer.
    bytes.clear();
    const auto overallDeadline = std::chrono::steady_clock::now() + kOutgoingTransferLimit;
    for (;;)
    {
        lock.lock();
        // Each chunk gets the full timeout, but the whole transfer ends by the overall limit: with
        // a timeout of 5 seconds, a wait begun after 28 seconds lasts 2.
        const auto deadline = std::min(std::chrono::steady_clock::now() + timeout, overallDeadline);
        if (!m_incomingChanged.wait_until(lock, deadline, [&] { return m_newValues != seenNewValues; }))
        {
            return false;
        }
        seenNewValues = m_newValues;
        lock.unlock();

        std::vector<std::uint8_t> chunk;
        Atom chunkType = 0;
        int chunkFormat = 0;
        if (!readProperty(chunk, chunkType, chunkFormat, present))
        {
            return false;
        }
        if (!present)
        {
            // A notice for a chunk read already.
            continue;
        }
        if (chunk.empty())
        {
            type = chunkType;
            format = chunkFormat;
            return true;
        }
        // The size is known just as chunks arrive, so the limit is checked before each one is
        // added.
        if (bytes.size() + chunk.size() > kMaxSelectionBytes)
        {
            return false;
        }
        bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    }
}

// The bytes to send for a target, or null when it is not stored or its conversion fails, which the
// caller turns into a refusal. Text and file lists are converted anew for each request; other
// formats share the stored block without a copy. Needs m_mutex.
std::shared_ptr<const std::vector<std::uint8_t>> X11ClipboardStore::ServeLocked(Atom target) const
{
    const ClipboardFormat format = FormatOfTargetLocked(target);
    if (format == kClipboardNoFormat)
    {
        return nullptr;
    }
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [format](const Entry& entry) { return entry.first == format; });
    if (found == m_entries.end())
    {
        return nullptr;
    }
    if (format == kClipboardUnicodeText)
    {
        const std::optional<std::string> text = Utf8FromTextBlock(*found->second);
        return text ? std::make_shared<const std::vector<std::uint8_t>>(text->begin(), text->end()) : nullptr;
    }
    if (format == kClipboardFileList)
    {
        const std::optional<std::string> list = UriListFromFileListBlock(*found->second);
        return list ? std::make_shared<const std::vector<std::uint8_t>>(list->begin(), list->end()) : nullptr;
    }
    return found->second;
}

// Runs on the reader thread and returns true when the event was for the clipboard, false when
// others may want it. It must not wait for a selection answer, since it is what delivers them.
bool X11ClipboardStore::HandleEvent(XEvent& event)
{
    switch (event.type)
    {
    case SelectionNotify:
        if (event.xselection.requestor != m_window)
        {
            return false;
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_notified = true;
            m_notifiedProperty = event.xselection.property;
        }
        m_incomingChanged.notify_all();
        return true;
    case SelectionClear:
        if (event.xselectionclear.window != m_window || event.xselectionclear.selection != m_clipboard)
        {
            return false;
        }
        {
            // A late notice must not drop what we stored since taking the
            // selection back.
            std::lock_guard<std::mutex> lock(m_mutex);
            StillOwnedLocked();
        }
        return true;
    case SelectionRequest:
        if (event.xselectionrequest.owner != m_window)
        {
            return false;
        }
        HandleSelectionRequest(event.xselectionrequest);
        return true;
    case PropertyNotify:
    {
        const XPropertyEvent& property = event.xproperty;
        if (property.window == m_window)
        {
            // New values are counted rather than flagged, so that RequestTarget can tell a fresh
            // chunk from one it has seen. Our own deletions of the property arrive here too and
            // are ignored.
            if (property.atom == m_transferProperty && property.state == PropertyNewValue)
            {
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    ++m_newValues;
                }
                m_incomingChanged.notify_all();
            }
            return true;
        }
        if (property.state != PropertyDelete)
        {
            return false;
        }
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        bool handled = false;
        for (auto transfer = m_outgoing.begin(); transfer != m_outgoing.end();)
        {
            // The pass that looks for the matching transfer also drops expired ones, whose
            // requestors stopped deleting the property in time.
            bool finished = now > transfer->deadline;
            if (!finished && transfer->requestor == property.window && transfer->property == property.atom)
            {
                ContinueTransfer(*transfer, finished);
                handled = true;
            }
            transfer = finished ? m_outgoing.erase(transfer) : transfer + 1;
        }
        return handled;
    }
    default: return false;
    }
}

void X11ClipboardStore::HandleSelectionRequest(const XSelectionRequestEvent& request)
{
    ::Display* display = m_connection.Display();
    // Obsolete clients name no property: the target serves as one.
    const Atom property = request.property != kXNone ? request.property : request.target;
    Atom answer = kXNone;

    {
        // Held while the entries are read and the transfer is recorded, but released before the
        // reply is sent.
        std::lock_guard<std::mutex> lock(m_mutex);
        X11Connection::ErrorTrap trap(m_connection);
        if (m_owned && request.selection == m_clipboard)
        {
            if (request.target == m_targets)
            {
                // The list starts with TARGETS itself, followed by the stored formats that have a
                // target: text and one registered format give three atoms.
                std::vector<long> atoms{static_cast<long>(m_targets)};
                for (const Entry& entry : m_entries)
                {
                    if (const Atom target = TargetOfFormatLocked(entry.first))
                    {
                        atoms.push_back(static_cast<long>(target));
                    }
                }
                XChangeProperty(display, request.requestor, property, m_atomType, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(atoms.data()), static_cast<int>(atoms.size()));
                answer = property;
            }
            else if (auto bytes = ServeLocked(request.target))
            {
                if (bytes->size() <= kIncrThreshold)
                {
                    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                    bytes->data(), static_cast<int>(bytes->size()));
                    answer = property;
                }
                else if (m_outgoing.size() < kMaxOutgoingTransfers)
                {
                    // The requestor's deletions of the property pace the chunks.
                    XSelectInput(display, request.requestor, PropertyChangeMask);
                    // An INCR announcement carries the size as one 32-bit item, which Xlib expects
                    // in a long. No data goes out yet: the transfer starts at offset 0 and its
                    // first chunk follows when the requestor deletes this property.
                    const long size = static_cast<long>(bytes->size());
                    XChangeProperty(display, request.requestor, property, m_incr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                    m_outgoing.push_back(OutgoingTransfer{request.requestor, property, request.target, bytes, 0,
                                                          std::chrono::steady_clock::now() + kOutgoingTransferLimit});
                    answer = property;
                }
            }
        }
        if (trap.Failed())
        {
            // The requestor went away; nobody waits for the answer.
            m_outgoing.erase(std::remove_if(m_outgoing.begin(), m_outgoing.end(),
                                            [&request](const OutgoingTransfer& transfer) {
                                                // Earlier transfers to the same window go as well,
                                                // since their chunks could no longer be delivered.
                                                return transfer.requestor == request.requestor;
                                            }),
                             m_outgoing.end());
            return;
        }
    }
    ReplyToSelectionRequest(m_connection, request, answer);
}

// Sends the next chunk after the requestor has deleted the last one; m_mutex is held by the
// caller. With a threshold of T, a block of 2.5 T goes out as T, T, half of T and an empty chunk.
// The transfer is finished after that empty chunk, or when the requestor's window is gone, and the
// caller then erases it.
void X11ClipboardStore::ContinueTransfer(OutgoingTransfer& transfer, bool& finished)
{
    ::Display* display = m_connection.Display();
    const std::size_t remaining = transfer.bytes->size() - transfer.offset;
    const std::size_t chunk = std::min(remaining, kIncrThreshold);
    X11Connection::ErrorTrap trap(m_connection);
    // The last chunk is empty: it tells the requestor the data is complete.
    XChangeProperty(display, transfer.requestor, transfer.property, transfer.type, 8, PropModeReplace,
                    transfer.bytes->data() + transfer.offset, static_cast<int>(chunk));
    transfer.offset += chunk;
    finished = trap.Failed() || chunk == 0;
    if (finished)
    {
        XSelectInput(display, transfer.requestor, NoEventMask);
    }
}

} // namespace Platform::Windowing::X11
