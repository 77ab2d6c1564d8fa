/*
 * Serves the clipboard interface through the CLIPBOARD selection, using a private connection and
 * an unseen window. A write claims the selection and keeps the bytes here; requests from other
 * programs then arrive as events and are answered from that copy, either by Serve or by a read
 * that is waiting. A read returns the program's own offer directly, or else asks the owner to
 * place the data in a property of the window, joining increments where needed. One mutex guards
 * the connection, the offer and the running transfers and is held for a whole read, which is why
 * the read must dispatch foreign requests itself. The open flag has a separate mutex.
 */
#include "io/YClipboardX11.h"

#include <chrono>
#include <climits>
#include <cstring>
#include <mutex>
#include <optional>
#include <poll.h>
#include <vector>

#include "core/YException.h"
#include "core/YSettings.h"

// Xlib's macros (None, Status, True) after every header of ours.
#include "io/YX11Support_x11.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

bool IsText(uint32_t format)
{
    return format == YClipboard::FormatText || format == YClipboard::FormatUnicodeText;
}

// The text of a text format's bytes, up to the first 0 character.
std::u16string TextOf(uint32_t format, const Bytes& bytes)
{
    std::u16string text;
    if (format == YClipboard::FormatUnicodeText) {
        // Stopping at i + 1 leaves out an odd last byte. The low byte comes first: 41 00 42 00 00
        // 00 gives "AB".
        for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
            const char16_t unit = static_cast<char16_t>(bytes[i] | bytes[i + 1] << 8);
            if (unit == 0) {
                break;
            }
            text.push_back(unit);
        }
    } else {
        for (uint8_t byte : bytes) {
            if (byte == 0) {
                break;
            }
            // A byte's value is taken as its code point, which is Latin-1: 0xE9 becomes U+00E9.
            text.push_back(byte);
        }
    }
    return text;
}

// Latin-1; what it cannot hold becomes '?'.
Bytes Latin1Of(const std::u16string& text)
{
    Bytes bytes;
    bytes.reserve(text.size());
    for (char16_t unit : text) {
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            continue; // the second half of a pair already written as '?'
        }
        // The pair D83D DE00 yields one '?': its first half is above 0xFF and is replaced here,
        // its second half was skipped.
        bytes.push_back(unit <= 0xFF ? static_cast<uint8_t>(unit) : '?');
    }
    return bytes;
}

// The bytes a text format keeps: UTF-16 or 8-bit, with one 0 character after them.
Bytes FormatBytesOf(uint32_t format, const std::u16string& text)
{
    Bytes bytes;
    if (format == YClipboard::FormatUnicodeText) {
        for (char16_t unit : text) {
            bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
            bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
        // The terminator is a full 16-bit unit, so "AB" takes 6 bytes. An empty text still has 2
        // bytes, which keeps GetData from treating it as no data.
        bytes.insert(bytes.end(), {0, 0});
    } else {
        bytes = Latin1Of(text);
        bytes.push_back(0);
    }
    return bytes;
}

} // namespace

struct YX11ClipboardState
{
    // An answer being sent in parts, found again by requestor and property together. It owns its
    // bytes, so a new SetData or the loss of the selection does not disturb it.
    struct Transfer
    {
        Window requestor;
        Atom property;
        // The type written with each part; the INCR type belongs to the announcement alone.
        Atom type;
        Bytes bytes;
        // Bytes already written. It equals the size of bytes once the last data part is out, while
        // the closing empty part is still due.
        size_t offset;
    };

    // Guards the connection and the fields up to lastError, because the serving thread and the
    // callers of reads and writes share them. The member functions of this struct expect it to be
    // held.
    std::mutex mutex;
    Display* display = nullptr;
    // Both the owner of the program's offer and the requestor of its reads.
    Window window = 0;
    // The property is the single landing place for incoming data, so two reads must not overlap;
    // the mutex sees to that.
    Atom clipboard = 0, targets = 0, utf8 = 0, incr = 0, property = 0;
    // Position i belongs to format number 0xC000 + i, so entries must not be removed or reordered.
    std::vector<std::pair<YString, Atom>> formats;
    // The program's offer while it owns the selection.
    bool owned = false;
    uint32_t format = 0;
    Bytes data;
    std::vector<Transfer> transfers;
    // Property writes larger than this go in increments.
    size_t chunk = 0;
    int32_t timeout = YX11Clipboard::DefaultTimeoutMilliseconds;
    std::string lastError;

    // Kept apart from the other mutex so that a second Open is refused at once, even while a read
    // holds that one until its timeout.
    std::mutex openMutex;
    bool open = false;

    Atom AtomOf(uint32_t number) const
    {
        if (number == YClipboard::FormatUnicodeText) {
            return utf8;
        }
        if (number == YClipboard::FormatText) {
            return XA_STRING;
        }
        // A number below 0xC000 wraps to a huge index here, but the range test in the return
        // rejects it first. 0xC002 gives index 2.
        const uint32_t index = number - YClipboard::FirstRegisteredFormat;
        return number >= YClipboard::FirstRegisteredFormat && index < formats.size() ? formats[index].second
                                                                                     : None;
    }

    // The offer converted to the target, when it can be.
    std::optional<Bytes> Convert(Atom target) const
    {
        // Either text encoding can be asked for, whichever text format was stored. TextOf cuts at
        // the terminator, so no 0 character is sent.
        if (IsText(format) && (target == utf8 || target == XA_STRING)) {
            const std::u16string text = TextOf(format, data);
            if (target == XA_STRING) {
                return Latin1Of(text);
            }
            const std::string utf = YString::FromUtf16(text).ToStdUtf8();
            return Bytes(utf.begin(), utf.end());
        }
        // AtomOf gives None for an unknown format; without the last test a request for target None
        // would match it.
        if (!IsText(format) && target == AtomOf(format) && target != None) {
            return data;
        }
        return std::nullopt;
    }

    void Answer(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = request.display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        // None tells the requestor that the conversion failed. It is replaced only after the
        // property has been written, so a request that cannot be met still gets its answer instead
        // of running into a timeout.
        reply.xselection.property = None;
        // Old clients name no property: the target's name serves.
        const Atom property = request.property != None ? request.property : request.target;
        if (owned && request.selection == clipboard) {
            if (request.target == targets) {
                std::vector<Atom> offered{targets};
                if (IsText(format)) {
                    offered.push_back(utf8);
                    offered.push_back(XA_STRING);
                } else if (AtomOf(format) != None) {
                    offered.push_back(AtomOf(format));
                }
                // Xlib takes items of format 32 as an array of longs, also where a long has 64
                // bits. Atom has that width, so the vector can be passed as it is.
                XChangeProperty(display, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                                reinterpret_cast<const unsigned char*>(offered.data()),
                                static_cast<int>(offered.size()));
                reply.xselection.property = property;
            } else if (std::optional<Bytes> bytes = Convert(request.target)) {
                // With a chunk of 65536, an answer of 65536 bytes goes out in one write and one of
                // 65537 starts a transfer.
                if (bytes->size() > chunk) {
                    // Too large for one request: the requestor deletes the property for each part.
                    XSelectInput(display, request.requestor, PropertyChangeMask);
                    // The announcement carries the total size, as a long because format 32 demands
                    // it. Property events were selected before this, so the requestor's deletion
                    // of the announcement cannot be missed.
                    const long size = static_cast<long>(bytes->size());
                    XChangeProperty(display, request.requestor, property, incr, 32, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(&size), 1);
                    // No data have been sent yet: the offset is 0, and Continue writes the first
                    // part when the announcement is deleted.
                    transfers.push_back(
                        Transfer{request.requestor, property, request.target, std::move(*bytes), 0});
                } else {
                    XChangeProperty(display, request.requestor, property, request.target, 8, PropModeReplace,
                                    bytes->data(), static_cast<int>(bytes->size()));
                }
                reply.xselection.property = property;
            }
        }
        // The notice follows the property write on the same connection, so the requestor finds the
        // value in place when it reads the notice.
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    // The next part of a transfer whose property the requestor deleted.
    void Continue(const XPropertyEvent& event)
    {
        for (auto transfer = transfers.begin(); transfer != transfers.end(); ++transfer) {
            if (transfer->requestor != event.window || transfer->property != event.atom) {
                continue;
            }
            // 150000 bytes with a chunk of 65536 go out as 65536, 65536, 18928 and finally 0. The
            // deletion of the last data part is what triggers the empty one.
            const size_t size = std::min(chunk, transfer->bytes.size() - transfer->offset);
            XChangeProperty(display, transfer->requestor, transfer->property, transfer->type, 8,
                            PropModeReplace, transfer->bytes.data() + transfer->offset,
                            static_cast<int>(size));
            transfer->offset += size;
            if (size == 0) {
                // The empty part ends it.
                XSelectInput(display, transfer->requestor, NoEventMask);
                // Erasing invalidates the iterator; the return below keeps the loop from advancing
                // it.
                transfers.erase(transfer);
            }
            XFlush(display);
            return;
        }
    }

    // One event of the connection that is no reply to a read of ours.
    void Dispatch(XEvent& event)
    {
        switch (event.type) {
        case SelectionRequest:
            Answer(event.xselectionrequest);
            break;
        case SelectionClear:
            // Another program has taken the clipboard, so the offer is void and its bytes are
            // released. Transfers already running go on with their own bytes.
            if (event.xselectionclear.selection == clipboard) {
                owned = false;
                data.clear();
            }
            break;
        case PropertyNotify:
            // Deletions on our own window come from our reads, since the window selects property
            // events too; they must not be taken for a requestor's call for the next part.
            if (event.xproperty.state == PropertyDelete && event.xproperty.window != window) {
                Continue(event.xproperty);
            }
            break;
        default:
            break;
        }
    }

    bool DispatchPending()
    {
        bool any = false;
        // XPending returns 0 when nothing has arrived, so XNextEvent is called only with an event
        // at hand and does not block.
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            Dispatch(event);
            any = true;
        }
        return any;
    }

    // Waits for an event the predicate accepts, answering requests meanwhile; false at the deadline.
    template <class Accept> bool WaitFor(XEvent& found, Accept accept, Clock::time_point deadline)
    {
        for (;;) {
            // Events Xlib has already queued no longer make the descriptor readable, so the queue
            // must be emptied before each poll. It is looked at once even when the deadline has
            // already passed.
            while (XPending(display) > 0) {
                XNextEvent(display, &found);
                if (accept(found)) {
                    return true;
                }
                // Serve cannot run while the caller holds the mutex; without this, programs asking
                // for our data would go unanswered during a read.
                Dispatch(found);
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            // The remainder is cut to whole milliseconds, so less than one counts as the deadline.
            if (left <= 0) {
                return false;
            }
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            // The result is not needed: after an event, a timeout or a signal the loop looks at
            // the queue and the clock again.
            poll(&descriptor, 1, static_cast<int>(left));
        }
    }

    // The property of our window as bytes, deleted; nullopt beyond the cap.
    std::optional<Bytes> TakeProperty(Atom& type)
    {
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        // The length counts units of 4 bytes, and one more than the cap holds is requested so that
        // an excess shows. With a cap of 1000 it would be 251 units, or 1004 bytes.
        const long longs = static_cast<long>(YSettings::MaxReplyBodyBytes / 4 + 1);
        // True deletes the property, but Xlib does so only when the whole value was returned. In
        // an incremental transfer this deletion is the signal for the next part.
        if (XGetWindowProperty(display, window, property, 0, longs, True, AnyPropertyType, &type, &format,
                               &count, &after, &value) != Success) {
            return std::nullopt;
        }
        // Stays empty for a property without a value. That is a result, not a failure: Request
        // takes an empty part as the end of the data.
        Bytes bytes;
        if (value != nullptr) {
            if (format == 8) {
                bytes.assign(value, value + count);
            } else if (format == 32) {
                // Items of 32 bits arrive as longs.
                const auto* items = reinterpret_cast<const long*>(value);
                for (unsigned long i = 0; i < count; ++i) {
                    // Only the low 32 bits of each long carry data; copying the longs as they lie
                    // would mix padding into the bytes where a long has 64 bits. 0x01020304 is
                    // stored as 04 03 02 01.
                    const uint32_t item = static_cast<uint32_t>(items[i]);
                    for (int shift = 0; shift < 32; shift += 8) {
                        bytes.push_back(static_cast<uint8_t>(item >> shift));
                    }
                }
            } else if (format == 16) {
                const auto* items = reinterpret_cast<const short*>(value);
                for (unsigned long i = 0; i < count; ++i) {
                    bytes.push_back(static_cast<uint8_t>(items[i] & 0xFF));
                    bytes.push_back(static_cast<uint8_t>((items[i] >> 8) & 0xFF));
                }
            }
            XFree(value);
        }
        // Data left over on the server mean that the value exceeds the request. The read did not
        // delete the property in that case, so it is done here.
        if (after > 0 || static_cast<int64_t>(bytes.size()) > YSettings::MaxReplyBodyBytes) {
            XDeleteProperty(display, window, property);
            lastError = "The clipboard's data are larger than allowed.";
            return std::nullopt;
        }
        return bytes;
    }

    // The selection's content converted to the target by its owner; nullopt when it has none.
    std::optional<Bytes> Request(Atom target)
    {
        // A value left by an earlier, abandoned read must not be mistaken for this answer.
        XDeleteProperty(display, window, property);
        XConvertSelection(display, clipboard, target, property, window, CurrentTime);
        XFlush(display);
        XEvent event;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeout);
        if (!WaitFor(
                event,
                [&](const XEvent& e) {
                    return e.type == SelectionNotify && e.xselection.requestor == window &&
                           e.xselection.selection == clipboard;
                },
                deadline)) {
            lastError = "The clipboard's owner did not answer in time.";
            return std::nullopt;
        }
        // The owner cannot supply this target, or there is no owner. lastError stays empty, which
        // GetData uses to tell this case from a timeout or an excess.
        if (event.xselection.property == None) {
            return std::nullopt;
        }
        Atom type = None;
        std::optional<Bytes> bytes = TakeProperty(type);
        // Any type but INCR means that the value is already complete. For INCR the bytes just read
        // are only the announcement, and reading them has asked for the first part.
        if (!bytes || type != incr) {
            return bytes;
        }
        // In increments: each new value is the next part, the empty one the end. Deleting the
        // property (done by the read) asks for the next.
        Bytes whole;
        for (;;) {
            // The deadline is renewed for each part: the timeout limits the owner's silence, not
            // the length of the transfer.
            deadline = Clock::now() + std::chrono::milliseconds(timeout);
            if (!WaitFor(
                    event,
                    [&](const XEvent& e) {
                        // Only new values count, as our own deletions raise PropertyNotify as
                        // well. The notice of the announcement preceded SelectionNotify, so the
                        // first wait has already used it up.
                        return e.type == PropertyNotify && e.xproperty.window == window &&
                               e.xproperty.atom == property && e.xproperty.state == PropertyNewValue;
                    },
                    deadline)) {
                lastError = "The clipboard's owner did not answer in time.";
                return std::nullopt;
            }
            std::optional<Bytes> part = TakeProperty(type);
            if (!part) {
                return std::nullopt;
            }
            if (part->empty()) {
                return whole;
            }
            // TakeProperty limits a single part; this limits the sum, which an owner could
            // otherwise extend without end.
            if (static_cast<int64_t>(whole.size() + part->size()) > YSettings::MaxReplyBodyBytes) {
                lastError = "The clipboard's data are larger than allowed.";
                return std::nullopt;
            }
            whole.insert(whole.end(), part->begin(), part->end());
        }
    }
};

YX11Clipboard::YX11Clipboard(const std::string& display) : m(std::make_unique<YX11ClipboardState>())
{
    m->display = YX11OpenDisplay(display);
    if (m->display == nullptr) {
        throw YException(YString::Empty, YString("Could not open the X display for the clipboard."), 0);
    }
    Display* d = m->display;
    XSetWindowAttributes attributes{};
    // Without this mask the window would get no PropertyNotify, and incremental reads would time
    // out.
    attributes.event_mask = PropertyChangeMask;
    // An input-only window of 1 by 1 that is not mapped: it is there to own the selection and
    // receive properties.
    m->window = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent,
                              CWEventMask, &attributes);
    m->clipboard = XInternAtom(d, "CLIPBOARD", False);
    m->targets = XInternAtom(d, "TARGETS", False);
    m->utf8 = XInternAtom(d, "UTF8_STRING", False);
    m->incr = XInternAtom(d, "INCR", False);
    m->property = XInternAtom(d, "Y_CLIPBOARD_DATA", False);
    // A quarter of the largest request leaves room for the request's own fields.
    const long maximum = XExtendedMaxRequestSize(d) > 0 ? XExtendedMaxRequestSize(d) : XMaxRequestSize(d);
    m->chunk = static_cast<size_t>(std::min<long>(maximum, 65536));
}

YX11Clipboard::~YX11Clipboard()
{
    // The window has to go while the connection is still open; the selection it owned is given up
    // with it.
    XDestroyWindow(m->display, m->window);
    YX11ForgetErrors(m->display);
    XCloseDisplay(m->display);
}

int YX11Clipboard::GetDescriptor() const noexcept
{
    // Read without the mutex, because the display is set once in the constructor. The serving
    // thread can thus fetch the descriptor while a read is waiting.
    return ConnectionNumber(m->display);
}

bool YX11Clipboard::Serve()
{
    // This waits while a read is under way. The read may have answered the requests by then, so
    // false is a normal result after the descriptor became readable.
    std::lock_guard<std::mutex> hold(m->mutex);
    return m->DispatchPending();
}

void YX11Clipboard::SetTimeout(int32_t milliseconds) noexcept
{
    std::lock_guard<std::mutex> hold(m->mutex);
    m->timeout = milliseconds;
}

uint32_t YX11Clipboard::RegisterFormat(const YString& name)
{
    std::lock_guard<std::mutex> hold(m->mutex);
    for (size_t i = 0; i < m->formats.size(); ++i) {
        if (YString::CompareNoCase(m->formats[i].first, name) == 0) {
            return YClipboard::FirstRegisteredFormat + static_cast<uint32_t>(i);
        }
    }
    if (name.IsEmpty() || m->formats.size() >= 0x3FFF) {
        return 0;
    }
    // Atoms distinguish case but the table does not: other programs see the spelling of the first
    // registration, and later spellings share its number.
    const Atom atom = XInternAtom(m->display, name.ToStdUtf8().c_str(), False);
    if (atom == None) {
        return 0;
    }
    m->formats.emplace_back(name, atom);
    return YClipboard::FirstRegisteredFormat + static_cast<uint32_t>(m->formats.size() - 1);
}

bool YX11Clipboard::Open()
{
    std::lock_guard<std::mutex> hold(m->openMutex);
    // The flag keeps apart users of this object only; the X selection itself is not locked against
    // other programs.
    if (m->open) {
        return false;
    }
    m->open = true;
    return true;
}

void YX11Clipboard::Close()
{
    std::lock_guard<std::mutex> hold(m->openMutex);
    m->open = false;
}

bool YX11Clipboard::SetData(uint32_t format, const YSharedByteBlock& bytes)
{
    std::lock_guard<std::mutex> hold(m->mutex);
    m->lastError.clear();
    // The text formats have fixed atoms and need no registration; any other number must come from
    // RegisterFormat.
    if (!IsText(format) && m->AtomOf(format) == None) {
        m->lastError = "The clipboard format is not registered.";
        return false;
    }
    XSetSelectionOwner(m->display, m->clipboard, m->window, CurrentTime);
    // XSetSelectionOwner reports no result, so the server is asked who owns the selection now.
    if (XGetSelectionOwner(m->display, m->clipboard) != m->window) {
        m->lastError = "The display did not give the clipboard to this program.";
        return false;
    }
    // The offer is replaced only after ownership is confirmed, so a failed write leaves the
    // previous format and bytes as they were.
    m->owned = true;
    m->format = format;
    m->data.assign(bytes.GetData(), bytes.GetData() + bytes.GetSize());
    return true;
}

bool YX11Clipboard::GetData(uint32_t format, YSharedByteBlock& bytes)
{
    std::lock_guard<std::mutex> hold(m->mutex);
    m->lastError.clear();
    // A SelectionClear that is already waiting has to be handled first, or an offer that was lost
    // would still count as ours.
    m->DispatchPending();
    std::optional<Bytes> result;
    if (m->owned && XGetSelectionOwner(m->display, m->clipboard) == m->window) {
        // Our own offer, read here: asking the server would wait on ourselves.
        if (m->format == format) {
            result = m->data;
        } else if (IsText(format) && IsText(m->format)) {
            // The other text format is derived through UTF-16: "A" stored as 41 00 00 00 is read
            // as 8-bit text 41 00.
            result = FormatBytesOf(format, TextOf(m->format, m->data));
        }
    } else if (IsText(format)) {
        // UTF-8 first, 8-bit text from an owner that has no other.
        std::optional<Bytes> received = m->Request(m->utf8);
        std::u16string text;
        if (received) {
            text = YString::FromUtf8(
                       std::string_view(reinterpret_cast<const char*>(received->data()), received->size()))
                       .ToStdU16();
        } else if (m->lastError.empty() && (received = m->Request(XA_STRING))) {
            text.assign(received->begin(), received->end());
        }
        if (received) {
            result = FormatBytesOf(format, text);
        }
    } else if (const Atom atom = m->AtomOf(format); atom != None) {
        result = m->Request(atom);
    }
    // An empty result counts as no data. The upper limit keeps the cast to int32_t below from
    // overflowing.
    if (!result || result->empty() || result->size() > static_cast<size_t>(INT32_MAX)) {
        return false;
    }
    bytes = YSharedByteBlock::FromBytes(result->data(), static_cast<int32_t>(result->size()));
    return true;
}

YString YX11Clipboard::GetLastErrorText()
{
    std::lock_guard<std::mutex> hold(m->mutex);
    return YString::FromUtf8(m->lastError);
}
