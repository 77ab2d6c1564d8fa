#include "windowing/YWindowSystemX11.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

#include "controls/YControl.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YClipboard.h"
#include "io/IoTexts.h"
#include "io/YClipboardX11.h"
#include "io/YFile.h"
#include "io/YModule.h"
#include "io/YMemoryStream.h"
#include "windowing/WindowingTexts.h"
#include "windowing/YBitmap.h"
#include "windowing/YBuiltinArt.h"
#include "windowing/YCursor.h"
#include "windowing/YFileUriList.h"
#include "windowing/YRegion.h"
#include "windowing/YX11Keys.h"

// Xlib's macros (None, Status, True) after every header of ours.
#include "io/YX11Support_x11.h"
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/Xrender.h>
#include <X11/extensions/shape.h>

namespace {

constexpr long WindowEvents = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                              ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                              LeaveWindowMask | FocusChangeMask | PropertyChangeMask;
constexpr unsigned GrabEvents =
    ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask | LeaveWindowMask;

// The atoms a connection uses, interned at once.
struct Atoms
{
    Atom protocols, deleteWindow, netWmName, utf8String, motifHints, netWmState, skipTaskbar, netActiveWindow,
        netWorkArea, maximizedVert, maximizedHorz, windowType, popupMenuType, wmState, hidden;
    // Files dragged from other programs.
    Atom xdndAware, xdndEnter, xdndPosition, xdndStatus, xdndLeave, xdndDrop, xdndFinished, xdndSelection,
        xdndTypeList, xdndActionCopy, uriList, dropProperty;

    explicit Atoms(Display* display)
    {
        const char* names[] = {"WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "_NET_WM_NAME",
                               "UTF8_STRING",
                               "_MOTIF_WM_HINTS",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_SKIP_TASKBAR",
                               "_NET_ACTIVE_WINDOW",
                               "_NET_WORKAREA",
                               "_NET_WM_STATE_MAXIMIZED_VERT",
                               "_NET_WM_STATE_MAXIMIZED_HORZ",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_POPUP_MENU",
                               "WM_STATE",
                               "_NET_WM_STATE_HIDDEN",
                               "XdndAware",
                               "XdndEnter",
                               "XdndPosition",
                               "XdndStatus",
                               "XdndLeave",
                               "XdndDrop",
                               "XdndFinished",
                               "XdndSelection",
                               "XdndTypeList",
                               "XdndActionCopy",
                               "text/uri-list",
                               "Y_DROPPED_FILES"};
        constexpr int Count = sizeof names / sizeof names[0];
        Atom atoms[Count];
        XInternAtoms(display, const_cast<char**>(names), Count, False, atoms);
        Atom* fields[Count] = {
            &protocols,      &deleteWindow,    &netWmName,   &utf8String,    &motifHints,    &netWmState,
            &skipTaskbar,    &netActiveWindow, &netWorkArea, &maximizedVert, &maximizedHorz, &windowType,
            &popupMenuType,  &wmState,         &hidden,      &xdndAware,     &xdndEnter,     &xdndPosition,
            &xdndStatus,     &xdndLeave,       &xdndDrop,    &xdndFinished,  &xdndSelection, &xdndTypeList,
            &xdndActionCopy, &uriList,         &dropProperty};
        for (int i = 0; i < Count; ++i) {
            *fields[i] = atoms[i];
        }
    }
};

uintptr_t MouseKeyBits(unsigned state)
{
    uintptr_t bits = 0;
    bits |= (state & Button1Mask) != 0 ? MK_LBUTTON : 0;
    bits |= (state & Button2Mask) != 0 ? MK_MBUTTON : 0;
    bits |= (state & Button3Mask) != 0 ? MK_RBUTTON : 0;
    bits |= (state & ShiftMask) != 0 ? MK_SHIFT : 0;
    bits |= (state & ControlMask) != 0 ? MK_CONTROL : 0;
    return bits;
}

uint8_t InputStateBits(unsigned state)
{
    uint8_t bits = 0;
    bits |= (state & Button1Mask) != 0 ? YInputState::LeftButton : 0;
    bits |= (state & Button2Mask) != 0 ? YInputState::MiddleButton : 0;
    bits |= (state & Button3Mask) != 0 ? YInputState::RightButton : 0;
    bits |= (state & ControlMask) != 0 ? YInputState::Control : 0;
    bits |= (state & Mod1Mask) != 0 ? YInputState::Alt : 0;
    bits |= (state & ShiftMask) != 0 ? YInputState::Shift : 0;
    return bits;
}

uintptr_t ButtonBit(unsigned button)
{
    switch (button) {
    case Button1:
        return MK_LBUTTON;
    case Button2:
        return MK_MBUTTON;
    case Button3:
        return MK_RBUTTON;
    default:
        return 0;
    }
}

void AppendUtf16(std::u16string& text, char32_t code)
{
    if (code >= 0x10000) {
        code -= 0x10000;
        text.push_back(static_cast<char16_t>(0xD800 + (code >> 10)));
        text.push_back(static_cast<char16_t>(0xDC00 + (code & 0x3FF)));
    } else {
        text.push_back(static_cast<char16_t>(code));
    }
}

struct PointerState
{
    int rootX = 0;
    int rootY = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
};

// Where the pointer is, on the screen and in the window, and the buttons and modifiers held.
PointerState QueryPointer(Display* display, Window window)
{
    PointerState pointer;
    Window root = 0;
    Window child = 0;
    XQueryPointer(display, window, &root, &child, &pointer.rootX, &pointer.rootY, &pointer.x, &pointer.y,
                  &pointer.mask);
    return pointer;
}

// Rectangles of a window's size, at least one pixel each way (X refuses empty windows).
unsigned Extent(int64_t size)
{
    return static_cast<unsigned>(std::clamp<int64_t>(size, 1, 32767));
}

// The desktop's icon of a window (taskbars, switchers); none when empty.
void WriteIcon(Display* display, Window id, const std::vector<long>& icon)
{
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    if (icon.empty()) {
        XDeleteProperty(display, id, property);
        return;
    }
    XChangeProperty(display, id, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(icon.data()), static_cast<int>(icon.size()));
}

// The sizes a border resize may give a window; all zero while they are not known.
struct SizeBounds
{
    int minWidth = 0;
    int minHeight = 0;
    int maxWidth = 0;
    int maxHeight = 0;
};

// Tells a window manager where the window is and, when known, how far a border resize may go.
void WriteSizeHints(Display* display, Window id, const YRect& rect, const SizeBounds& bounds)
{
    XSizeHints* hints = XAllocSizeHints();
    if (hints == nullptr) {
        return;
    }
    hints->flags = USPosition | USSize;
    hints->x = rect.left;
    hints->y = rect.top;
    hints->width = static_cast<int>(Extent(rect.GetWidth()));
    hints->height = static_cast<int>(Extent(rect.GetHeight()));
    if (bounds.maxWidth > 0) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = bounds.minWidth;
        hints->min_height = bounds.minHeight;
        hints->max_width = bounds.maxWidth;
        hints->max_height = bounds.maxHeight;
    }
    XSetWMNormalHints(display, id, hints);
    XFree(hints);
}

} // namespace

// One thread's connection to the display.
struct YX11Connection
{
    Display* display = nullptr;
    std::thread::id thread;
    int screen = 0;
    Window root = 0;
    Visual* visual = nullptr;
    int depth = 0;
    // Backing bitmaps are the pixel layout of the visual: no conversion.
    bool directPixels = false;
    bool sharedMemory = false;
    std::unique_ptr<Atoms> atoms;
    XIM inputMethod = nullptr;
    GC frameGc = nullptr;
    // Commands other threads handed over, run on this connection's thread.
    std::mutex commandMutex;
    std::vector<std::function<void()>> commands;
    // A window of ours that lost the focus, waiting for the FocusIn that names the new one.
    YWindowHandle focusLeaving = 0;
    YWindowHandle capture = 0;
    // The popups shown, oldest first. While one is open the newest holds the pointer and keyboard
    // grabs, so that a press outside the program's windows reaches the program and ends the chain.
    std::vector<YWindowHandle> popups;
    bool popupGrab = false;
    // The X cursors made for cursor images, by the images' serials.
    std::vector<std::pair<uint64_t, Cursor>> cursors;
    std::unordered_map<int32_t, bool> keysDown;
    // The code each held key was pressed with, by key code.
    std::unordered_map<unsigned, int32_t> pressedKeys;
    std::string errors;
};

// One native window. The placement and visibility fields are under the system's state lock; the X
// resources belong to the owning thread.
struct YX11Window
{
    YWindowHandle handle = 0;
    Window id = 0;
    YX11Connection* connection = nullptr;
    YRect rect;
    bool visible = false;
    bool mapped = false;
    // What the window manager last reported: iconified (WM_STATE iconic or _NET_WM_STATE hidden),
    // and maximised both ways.
    bool iconic = false;
    bool managerMaximized = false;
    bool trackingLeave = false;
    // An activation asked for before the window was mapped (the server refuses it then).
    YWindowHandle activateOnMap = 0;
    Window activateHostOnMap = 0;
    YWindowHandle parent = 0;
    // The window it is transient for.
    YWindowHandle owner = 0;
    // Shown without the window manager's frame and placement (a menu, a drop-down).
    bool popup = false;
    // The request serial of the latest placement we asked for.
    unsigned long configureSerial = 0;
    XIC inputContext = nullptr;
    GC gc = nullptr;
    // The shared-memory image the backing bitmap is copied into.
    XImage* sharedImage = nullptr;
    XShmSegmentInfo segment{};
    // Whether the window takes dropped files, as its last paint said.
    bool acceptsFiles = false;
    // The drag of another program over the window: its source, protocol version, whether it
    // offers a list of files and whether the window said it takes them.
    Window dragSource = 0;
    int dragVersion = 0;
    bool dragOffersFiles = false;
    bool dragAccepted = false;
};

class YWindowSystemX11Native;

// Frees the X cursors made for a cursor image when the image goes. Images hold it by weak
// reference and may outlive the window system, whose end cuts it off first.
class YX11CursorReaper : public YCursorImageListener
{
public:
    explicit YX11CursorReaper(YWindowSystemX11Native& native) : m_native(&native) {}
    void Detach()
    {
        std::lock_guard<std::mutex> hold(m_mutex);
        m_native = nullptr;
    }
    void OnCursorImageGone(uint64_t serial) noexcept override;

private:
    std::mutex m_mutex;
    YWindowSystemX11Native* m_native;
};

class YWindowSystemX11Native : public YMessageWaiter
{
public:
    YWindowSystemX11Native(const std::string& display)
        : displayName(display), cursorReaper(std::make_shared<YX11CursorReaper>(*this)), core({}, this)
    {
        YX11InitializeThreads();
        std::string refusal;
        bool silent = false;
        query = YX11OpenDisplay(displayName, &refusal, &silent);
        if (query == nullptr) {
            YFormatter message(YTranslate(YString(WindowingTexts::CouldNotOpenDisplay), YString::Empty));
            message << YString::FromUtf8(YX11DisplayName(displayName));
            YString text = message.ToString();
            if (!refusal.empty()) {
                YFormatter reason(YTranslate(YString(WindowingTexts::DisplayRefused), YString::Empty));
                reason << YString::FromUtf8(refusal);
                text = YString::Concat(text, YString::ConcatLiteral(" ", reason.ToString()));
            }
            if (silent) {
                YFormatter reason(YTranslate(YString(WindowingTexts::DisplaySilent), YString::Empty));
                reason << static_cast<int64_t>(YX11ProbeSeconds);
                text = YString::Concat(text, YString::ConcatLiteral(" ", reason.ToString()));
            }
            throw YException(YString::Empty, text, 0);
        }
    }

    ~YWindowSystemX11Native() override
    {
        // Images that go from now on find no window system; their X cursors go with the connections.
        cursorReaper->Detach();
        // The connections close here; the core, declared last, goes right after.
        ReleaseAll();
    }

    void ReleaseAll()
    {
        std::vector<std::unique_ptr<YX11Connection>> closing;
        {
            std::lock_guard<std::mutex> hold(mutex);
            for (auto& [thread, connection] : connections) {
                closing.push_back(std::move(connection));
            }
            connections.clear();
            windows.clear();
            byId.clear();
        }
        for (auto& connection : closing) {
            CloseConnection(*connection);
        }
        if (query != nullptr) {
            XCloseDisplay(query);
            query = nullptr;
        }
        std::lock_guard<std::mutex> hold(waitMutex);
        for (auto& [queue, fd] : wakeDescriptors) {
            close(fd);
        }
        wakeDescriptors.clear();
    }

    // The waiter.
    void OnQueueCreated(YMessageQueue& queue) override
    {
        const int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
        std::lock_guard<std::mutex> hold(waitMutex);
        wakeDescriptors[&queue] = fd;
    }

    void OnQueueDestroyed(YMessageQueue& queue) override
    {
        {
            std::lock_guard<std::mutex> hold(waitMutex);
            auto found = wakeDescriptors.find(&queue);
            if (found != wakeDescriptors.end()) {
                if (found->second >= 0) {
                    close(found->second);
                }
                wakeDescriptors.erase(found);
            }
        }
        // The thread's windows went with its queue; its connection goes too.
        std::unique_ptr<YX11Connection> closing;
        {
            std::lock_guard<std::mutex> hold(mutex);
            auto found = connections.find(queue.GetThread());
            if (found == connections.end()) {
                return;
            }
            closing = std::move(found->second);
            connections.erase(found);
            std::erase_if(windows,
                          [&](const auto& entry) { return entry.second->connection == closing.get(); });
            std::erase_if(byId, [&](const auto& entry) { return windows.count(entry.second) == 0; });
        }
        CloseConnection(*closing);
    }

    void Gather(YMessageQueue& queue) override
    {
        if (YX11Connection* connection = OwnConnection()) {
            Pump(*connection);
        }
        if (clipboard != nullptr && queue.GetThread() == clipboardThread) {
            clipboard->Serve();
        }
    }

    void Wait(YMessageQueue& queue, std::unique_lock<std::mutex>& lock, std::optional<uint32_t> due) override
    {
        int wakeFd = -1;
        {
            std::lock_guard<std::mutex> hold(waitMutex);
            auto found = wakeDescriptors.find(&queue);
            wakeFd = found != wakeDescriptors.end() ? found->second : -1;
        }
        lock.unlock();
        YX11Connection* connection = OwnConnection();
        const bool serving = clipboard != nullptr && queue.GetThread() == clipboardThread;
        // What arrived meanwhile is delivered before any wait.
        if ((connection == nullptr || !Pump(*connection)) && !(serving && clipboard->Serve())) {
            pollfd fds[3];
            nfds_t count = 0;
            if (wakeFd >= 0) {
                fds[count++] = pollfd{wakeFd, POLLIN, 0};
            }
            if (connection != nullptr) {
                fds[count++] = pollfd{ConnectionNumber(connection->display), POLLIN, 0};
            }
            if (serving) {
                fds[count++] = pollfd{clipboard->GetDescriptor(), POLLIN, 0};
            }
            int timeout = -1;
            if (due) {
                const uint32_t now = core.Now();
                timeout =
                    YTickReached(now, *due) ? 0 : static_cast<int>(std::min<uint32_t>(*due - now, 60000));
            }
            poll(fds, count, timeout);
            if (connection != nullptr) {
                Pump(*connection);
            }
            if (serving) {
                clipboard->Serve();
            }
        }
        if (wakeFd >= 0) {
            uint64_t value;
            while (read(wakeFd, &value, sizeof value) > 0) {
            }
        }
        lock.lock();
    }

    void Wake(YMessageQueue& queue) override
    {
        std::lock_guard<std::mutex> hold(waitMutex);
        auto found = wakeDescriptors.find(&queue);
        if (found != wakeDescriptors.end() && found->second >= 0) {
            const uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = write(found->second, &one, sizeof one);
        }
    }

    // Connections.
    YX11Connection* OwnConnection()
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto found = connections.find(std::this_thread::get_id());
        return found != connections.end() ? found->second.get() : nullptr;
    }

    // The calling thread's connection, opened on first use; null when the display refuses.
    YX11Connection* OpenOwnConnection()
    {
        if (YX11Connection* own = OwnConnection()) {
            return own;
        }
        Display* display = YX11OpenDisplay(displayName);
        if (display == nullptr) {
            return nullptr;
        }
        auto connection = std::make_unique<YX11Connection>();
        connection->display = display;
        connection->thread = std::this_thread::get_id();
        connection->screen = DefaultScreen(display);
        connection->root = RootWindow(display, connection->screen);
        connection->visual = DefaultVisual(display, connection->screen);
        connection->depth = DefaultDepth(display, connection->screen);
        connection->atoms = std::make_unique<Atoms>(display);
        connection->directPixels = YX11IsBgraVisual(display, connection->visual, connection->depth);
        connection->sharedMemory = useSharedMemory && XShmQueryExtension(display);
        Bool supported = False;
        // Held keys repeat as presses without releases between them.
        XkbSetDetectableAutoRepeat(display, True, &supported);
        connection->inputMethod = YX11OpenInputMethod(display);
        // The drag frame inverts whatever is on the screen, windows included, so drawing it again
        // erases it.
        XGCValues values;
        values.function = GXinvert;
        values.plane_mask = AllPlanes;
        values.subwindow_mode = IncludeInferiors;
        connection->frameGc =
            XCreateGC(display, connection->root, GCFunction | GCPlaneMask | GCSubwindowMode, &values);
        YX11Connection* result = connection.get();
        std::lock_guard<std::mutex> hold(mutex);
        connections[connection->thread] = std::move(connection);
        return result;
    }

    void CloseConnection(YX11Connection& connection)
    {
        for (auto& [image, cursor] : connection.cursors) {
            XFreeCursor(connection.display, cursor);
        }
        if (connection.frameGc != nullptr) {
            XFreeGC(connection.display, connection.frameGc);
        }
        if (connection.inputMethod != nullptr) {
            XCloseIM(connection.inputMethod);
        }
        YX11ForgetErrors(connection.display);
        XCloseDisplay(connection.display);
    }

    // A display for a query of a thread without its own connection.
    template <class Act> auto Query(Act act)
    {
        if (YX11Connection* own = OwnConnection()) {
            return act(own->display);
        }
        std::lock_guard<std::mutex> hold(queryMutex);
        return act(query);
    }

    YX11Window* Find(YWindowHandle handle)
    {
        auto found = windows.find(handle);
        return found != windows.end() ? found->second.get() : nullptr;
    }

    YWindowHandle HandleOfId(Window id)
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto found = byId.find(id);
        return found != byId.end() ? found->second : 0;
    }

    // Runs the act on the window's own thread: at once when that is the calling thread, otherwise
    // handed over through its connection without waiting.
    void OnOwner(YWindowHandle handle, std::function<void(YX11Connection&, YX11Window&)> act)
    {
        YX11Connection* connection = nullptr;
        YX11Window* window = nullptr;
        std::thread::id owner;
        {
            std::lock_guard<std::mutex> hold(mutex);
            window = Find(handle);
            if (window == nullptr) {
                return;
            }
            connection = window->connection;
            owner = connection->thread;
            if (owner != std::this_thread::get_id()) {
                std::lock_guard<std::mutex> commands(connection->commandMutex);
                connection->commands.push_back([this, handle, act = std::move(act)] {
                    YX11Window* target = nullptr;
                    {
                        std::lock_guard<std::mutex> again(mutex);
                        target = Find(handle);
                    }
                    if (target != nullptr) {
                        act(*target->connection, *target);
                    }
                });
            }
        }
        if (owner != std::this_thread::get_id()) {
            // Outside the state lock: waking takes the queue's lock.
            core.WakeThread(owner);
            return;
        }
        // The window's own thread: nothing else removes the window meanwhile.
        act(*connection, *window);
    }

    void RunCommands(YX11Connection& connection)
    {
        std::vector<std::function<void()>> commands;
        {
            std::lock_guard<std::mutex> hold(connection.commandMutex);
            commands.swap(connection.commands);
        }
        for (auto& command : commands) {
            command();
        }
    }

    // The bounds the sizing message sets the window's size, widened to the size the framework gives
    // it itself, so a manager that keeps to them never undoes the framework's own placement.
    SizeBounds BoundsOf(YWindowHandle handle, const YRect& rect)
    {
        const auto* control = reinterpret_cast<YControl*>(core.GetUserData(handle));
        if (control == nullptr) {
            return SizeBounds{};
        }
        YRect smallest{0, 0, 0, 0};
        YWindowSystemX11::ClampSizing(const_cast<YControl*>(control), smallest);
        YRect largest{0, 0, INT32_MAX, INT32_MAX};
        YWindowSystemX11::ClampSizing(const_cast<YControl*>(control), largest);
        const int width = static_cast<int>(Extent(rect.GetWidth()));
        const int height = static_cast<int>(Extent(rect.GetHeight()));
        return SizeBounds{std::min(static_cast<int>(Extent(smallest.right)), width),
                          std::min(static_cast<int>(Extent(smallest.bottom)), height),
                          std::max(static_cast<int>(Extent(largest.right)), width),
                          std::max(static_cast<int>(Extent(largest.bottom)), height)};
    }

    // Moves what the connection received into the queue; true when anything arrived.
    bool Pump(YX11Connection& connection);
    void Handle(YX11Connection& connection, XEvent& event, std::vector<YMessage>& posts);
    void HandleKey(YX11Connection& connection, YX11Window& window, XKeyEvent& event,
                   std::vector<YMessage>& posts);
    // Reads what the window manager says of the window (iconified, maximised); true when it has
    // just maximised it.
    bool ReadManagerState(YX11Connection& connection, YX11Window& window);
    // Brings the window (or the foreign host it is embedded in) forward and gives the focus to the
    // focus window.
    void Activate(YX11Connection& connection, YX11Window& window, YWindowHandle focus, Window host = 0);
    void HandleDrag(YX11Connection& connection, YX11Window& window, const XClientMessageEvent& event);
    void FinishDrag(YX11Connection& connection, YX11Window& window, const XSelectionEvent& event,
                    std::vector<YMessage>& posts);
    void FreeSharedImage(YX11Connection& connection, YX11Window& window);
    // The newest open popup takes the grabs; with none left they are released (a capture keeps
    // its own pointer grab).
    void GrabForPopups(YX11Connection& connection);
    // A press outside the program's windows while a popup holds the grabs: the grabs go, and the
    // window with the focus hears that the focus went to none.
    void PressOutsidePopups(YX11Connection& connection, YWindowHandle grabbing, std::vector<YMessage>& posts);
    void Present(YX11Connection& connection, YX11Window& window, const YBitmap& bitmap, const YRect& paint);
    // The connection's X cursor for the image with the serial, made on first use.
    Cursor CursorOf(YX11Connection& connection, uint64_t serial, const YBitmap& image, int32_t hotSpotX,
                    int32_t hotSpotY);
    // Each connection frees its X cursor of the image, on its own thread.
    void ForgetCursor(uint64_t serial);

    std::string displayName;
    // Handles to X windows and back, connections by thread; under mutex.
    std::mutex mutex;
    std::unordered_map<std::thread::id, std::unique_ptr<YX11Connection>> connections;
    std::unordered_map<YWindowHandle, std::unique_ptr<YX11Window>> windows;
    std::unordered_map<Window, YWindowHandle> byId;
    // The window of ours with the focus, as the last FocusIn said.
    YWindowHandle focus = 0;
    bool useSharedMemory = true;

    // A connection for threads that ask without one of their own.
    std::mutex queryMutex;
    Display* query = nullptr;

    // Wake-up descriptors per queue: a leaf lock, taken with a queue's lock held.
    std::mutex waitMutex;
    std::unordered_map<YMessageQueue*, int> wakeDescriptors;

    std::unique_ptr<YX11Clipboard> clipboard;
    YClipboardBackend* previousClipboard = nullptr;
    std::thread::id clipboardThread;

    // The windows' icon as the desktop reads it: width, height, then each pixel as ARGB.
    std::vector<long> icon;

    // Lists of dropped files by the drop number of their WM_DROPFILES.
    std::unordered_map<uintptr_t, std::vector<YString>> drops;
    uintptr_t nextDrop = 1;

    std::function<void(YControl*, bool)> presentHook;
    YWindowSystemX11* system = nullptr;
    std::shared_ptr<YX11CursorReaper> cursorReaper;

    // Last: it goes first, while the waiter's state still exists.
    YMessageCore core;
};

bool YWindowSystemX11Native::Pump(YX11Connection& connection)
{
    RunCommands(connection);
    std::vector<YMessage> posts;
    bool any = false;
    while (XPending(connection.display) > 0) {
        XEvent event;
        XNextEvent(connection.display, &event);
        any = true;
        if (XFilterEvent(&event, None)) {
            continue;
        }
        Handle(connection, event, posts);
    }
    if (connection.focusLeaving != 0) {
        // No FocusIn followed on this connection: the server says where the focus went.
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(connection.display, &focused, &revert);
        const YWindowHandle other = HandleOfId(focused);
        posts.push_back(YMessage{connection.focusLeaving, WM_KILLFOCUS, other, 0, core.Now(), {}});
        connection.focusLeaving = 0;
    }
    for (const YMessage& message : posts) {
        if (message.id >= WM_MOUSEMOVE && message.id <= WM_MOUSEWHEEL) {
            core.PostInputMessage(message);
        } else if (message.id >= WM_KEYDOWN && message.id <= WM_SYSKEYUP) {
            core.PostInputMessage(message);
        } else if (message.id == WM_PAINT) {
            core.InvalidateRect(message.window, YRect{static_cast<int32_t>(message.wParam),
                                                      static_cast<int32_t>(message.lParam), message.point.x,
                                                      message.point.y});
        } else {
            core.PostMessage(message.window, message.id, message.wParam, message.lParam);
        }
    }
    std::string errors = YX11TakeErrorTexts(connection.display);
    if (!errors.empty()) {
        connection.errors += errors;
    }
    return any;
}

namespace {

// The work area of the monitor nearest the point (with the work area queries below).
YRect WorkAreaAt(Display* display, const YPoint* point);

} // namespace

void YWindowSystemX11Native::Handle(YX11Connection& connection, XEvent& event, std::vector<YMessage>& posts)
{
    YX11Window* window = nullptr;
    YWindowHandle handle = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        auto found = byId.find(event.xany.window);
        if (found != byId.end()) {
            handle = found->second;
            window = Find(handle);
        }
    }
    if (event.type == MappingNotify) {
        // Typing tools remap key codes on the fly.
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (window == nullptr || window->connection != &connection) {
        return;
    }
    const uint32_t now = core.Now();
    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        // Rides in a paint record: the rectangle, inclusive.
        posts.push_back(YMessage{handle, WM_PAINT, static_cast<uintptr_t>(e.x), e.y, now,
                                 YPoint{e.x + e.width - 1, e.y + e.height - 1}});
        break;
    }
    case MapNotify: {
        YWindowHandle activate = 0;
        Window host = 0;
        {
            std::lock_guard<std::mutex> hold(mutex);
            window->mapped = true;
            activate = window->activateOnMap;
            host = window->activateHostOnMap;
            window->activateOnMap = 0;
            window->activateHostOnMap = 0;
        }
        if (activate != 0) {
            Activate(connection, *window, activate, host);
        }
        break;
    }
    case UnmapNotify: {
        std::lock_guard<std::mutex> hold(mutex);
        window->mapped = false;
        break;
    }
    case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        if (!e.send_event && e.serial < window->configureSerial) {
            // From before our latest placement: what we asked last stands.
            break;
        }
        int32_t width = e.width;
        int32_t height = e.height;
        YRect old;
        {
            std::lock_guard<std::mutex> hold(mutex);
            old = window->rect;
        }
        // Sizes we asked for come back as they were; another size is a border resize by someone
        // else, which a borderless window never hears of as a sizing message: it is bounded here as
        // that message bounds it.
        auto* control = reinterpret_cast<YControl*>(core.GetUserData(handle));
        if ((old.GetWidth() != width || old.GetHeight() != height) && control != nullptr) {
            YRect proposed{0, 0, width, height};
            YWindowSystemX11::ClampSizing(control, proposed);
            // A manager's answer wider or higher than the work area, to a top-level window that the
            // framework sized within it, is one to an earlier request (a manager may answer late):
            // the framework's size stands whole, so that the window stays on the screen at the size
            // it was last given.
            // Only a larger answer can be one: the work area is not asked for a smaller one.
            const auto oldWidth = static_cast<int32_t>(old.GetWidth());
            const auto oldHeight = static_cast<int32_t>(old.GetHeight());
            if (window->parent == 0 && oldWidth > 1 && oldHeight > 1 &&
                (proposed.right > oldWidth || proposed.bottom > oldHeight)) {
                const YPoint centre{old.left + oldWidth / 2, old.top + oldHeight / 2};
                const YRect area = WorkAreaAt(connection.display, &centre);
                const bool wide = proposed.right > area.GetWidth() && oldWidth <= area.GetWidth();
                const bool high = proposed.bottom > area.GetHeight() && oldHeight <= area.GetHeight();
                if (wide || high) {
                    proposed.right = oldWidth;
                    proposed.bottom = oldHeight;
                    // A report alone (the manager's own event) changed nothing: nothing is asked back.
                    if (e.send_event) {
                        width = oldWidth;
                        height = oldHeight;
                    }
                }
            }
            if (proposed.right != width || proposed.bottom != height) {
                width = std::clamp(proposed.right, 1, 32767);
                height = std::clamp(proposed.bottom, 1, 32767);
                window->configureSerial = NextRequest(connection.display);
                XResizeWindow(connection.display, window->id, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
                XFlush(connection.display);
            }
        }
        bool resized = false;
        {
            std::lock_guard<std::mutex> hold(mutex);
            YRect& rect = window->rect;
            // Positions are the root's only for a window directly on it or in a manager's report.
            const bool screenPosition = e.send_event || window->parent == 0;
            const int32_t left = screenPosition ? e.x : rect.left;
            const int32_t top = screenPosition ? e.y : rect.top;
            resized = rect.GetWidth() != width || rect.GetHeight() != height;
            rect = YRect{left, top, left + width - 1, top + height - 1};
        }
        if (resized) {
            posts.push_back(YMessage{handle, WM_SIZE, SIZE_RESTORED, YMakeLParam(width, height), now, {}});
        }
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == connection.atoms->protocols &&
            static_cast<Atom>(event.xclient.data.l[0]) == connection.atoms->deleteWindow) {
            posts.push_back(YMessage{handle, WM_CLOSE, 0, 0, now, {}});
        } else {
            HandleDrag(connection, *window, event.xclient);
        }
        break;
    case SelectionNotify:
        if (event.xselection.selection == connection.atoms->xdndSelection) {
            FinishDrag(connection, *window, event.xselection, posts);
        }
        break;
    case PropertyNotify:
        if (event.xproperty.atom == connection.atoms->netWmState ||
            event.xproperty.atom == connection.atoms->wmState) {
            if (ReadManagerState(connection, *window)) {
                // A window manager's maximise, once: the state reported again with other changes
                // (iconified, say) is no new maximise.
                YRect rect;
                {
                    std::lock_guard<std::mutex> hold(mutex);
                    rect = window->rect;
                }
                posts.push_back(YMessage{handle,
                                         WM_SIZE,
                                         SIZE_MAXIMIZED,
                                         YMakeLParam(static_cast<int32_t>(rect.GetWidth()),
                                                     static_cast<int32_t>(rect.GetHeight())),
                                         now,
                                         {}});
            }
        }
        break;
    case MotionNotify: {
        const XMotionEvent& e = event.xmotion;
        posts.push_back(YMessage{handle, WM_MOUSEMOVE, MouseKeyBits(e.state), YMakeLParam(e.x, e.y), now,
                                 YPoint{e.x_root, e.y_root}});
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        const bool press = event.type == ButtonPress;
        if (e.button == Button4 || e.button == Button5) {
            // A wheel notch is a press and a release: the press counts. Screen coordinates, as the
            // system sends them.
            if (press) {
                const int32_t delta = e.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA;
                posts.push_back(YMessage{handle, WM_MOUSEWHEEL,
                                         YMakeWParam(static_cast<int32_t>(MouseKeyBits(e.state)), delta),
                                         YMakeLParam(e.x_root, e.y_root), now, YPoint{e.x_root, e.y_root}});
            }
            break;
        }
        const uintptr_t bit = ButtonBit(e.button);
        if (bit == 0) {
            break;
        }
        uint32_t id = 0;
        if (bit == MK_LBUTTON) {
            id = press ? WM_LBUTTONDOWN : WM_LBUTTONUP;
        } else if (bit == MK_RBUTTON) {
            id = press ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        } else {
            id = press ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        }
        if (press && window->popup && connection.popupGrab) {
            YRect rect;
            {
                std::lock_guard<std::mutex> hold(mutex);
                rect = window->rect;
            }
            // Under the grab, presses on other programs' windows and on the root come here.
            if (e.x < 0 || e.y < 0 || e.x >= rect.GetWidth() || e.y >= rect.GetHeight()) {
                PressOutsidePopups(connection, handle, posts);
                break;
            }
        }
        // The state is the one before the event.
        const uintptr_t bits = press ? MouseKeyBits(e.state) | bit : MouseKeyBits(e.state) & ~bit;
        posts.push_back(YMessage{handle, id, bits, YMakeLParam(e.x, e.y), now, YPoint{e.x_root, e.y_root}});
        break;
    }
    case LeaveNotify: {
        const XCrossingEvent& e = event.xcrossing;
        if (e.mode == NotifyUngrab && connection.capture == handle) {
            // Someone else took the pointer.
            connection.capture = 0;
            posts.push_back(YMessage{handle, WM_CAPTURECHANGED, 0, 0, now, {}});
        }
        if (e.mode != NotifyNormal || e.detail == NotifyInferior) {
            break;
        }
        bool leave = false;
        {
            std::lock_guard<std::mutex> hold(mutex);
            leave = window->trackingLeave;
            window->trackingLeave = false;
        }
        if (leave) {
            posts.push_back(YMessage{handle, WM_MOUSELEAVE, 0, 0, now, {}});
        }
        break;
    }
    case KeyPress:
    case KeyRelease:
        HandleKey(connection, *window, event.xkey, posts);
        break;
    case FocusIn:
    case FocusOut: {
        const XFocusChangeEvent& e = event.xfocus;
        if (e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyPointer ||
            e.detail == NotifyInferior || e.detail == NotifyVirtual || e.detail == NotifyNonlinearVirtual) {
            break;
        }
        if (event.type == FocusOut) {
            if (connection.focusLeaving != 0 && connection.focusLeaving != handle) {
                posts.push_back(YMessage{connection.focusLeaving, WM_KILLFOCUS, handle, 0, now, {}});
            }
            connection.focusLeaving = handle;
            if (window->inputContext != nullptr) {
                XUnsetICFocus(window->inputContext);
            }
            break;
        }
        // A focus that has moved on already is not reported: the window would take it back when
        // it hears of it, and two windows would pass it to and fro.
        Window focused = 0;
        int revert = 0;
        XGetInputFocus(connection.display, &focused, &revert);
        if (focused != window->id) {
            break;
        }
        YWindowHandle previous = 0;
        {
            std::lock_guard<std::mutex> hold(mutex);
            previous = focus;
            focus = handle;
        }
        if (connection.focusLeaving != 0) {
            // The pair of this connection: each side learns the other.
            previous = connection.focusLeaving;
            if (previous != handle) {
                posts.push_back(YMessage{previous, WM_KILLFOCUS, handle, 0, now, {}});
            }
            connection.focusLeaving = 0;
        }
        if (window->inputContext != nullptr) {
            XSetICFocus(window->inputContext);
        }
        if (previous != handle) {
            posts.push_back(YMessage{handle, WM_SETFOCUS, previous, 0, now, {}});
        }
        break;
    }
    default:
        break;
    }
}

bool YWindowSystemX11Native::ReadManagerState(YX11Connection& connection, YX11Window& window)
{
    Display* display = connection.display;
    const Atoms& atoms = *connection.atoms;
    bool iconic = YX11HasState(display, window.id, atoms.netWmState, atoms.hidden);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window.id, atoms.wmState, 0, 2, False, atoms.wmState, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count >= 1) {
        iconic = iconic || reinterpret_cast<const long*>(data)[0] == IconicState;
    }
    if (data != nullptr) {
        XFree(data);
    }
    const bool maximized = YX11HasState(display, window.id, atoms.netWmState, atoms.maximizedVert) &&
                           YX11HasState(display, window.id, atoms.netWmState, atoms.maximizedHorz);
    std::lock_guard<std::mutex> hold(mutex);
    window.iconic = iconic;
    return maximized && !std::exchange(window.managerMaximized, maximized);
}

void YWindowSystemX11Native::HandleKey(YX11Connection& connection, YX11Window& window, XKeyEvent& event,
                                       std::vector<YMessage>& posts)
{
    const bool press = event.type == KeyPress;
    char small[64];
    std::string large;
    char* buffer = small;
    KeySym effective = NoSymbol;
    int length = 0;
    if (press && window.inputContext != nullptr) {
        Status status = 0;
        length =
            Xutf8LookupString(window.inputContext, &event, buffer, sizeof small - 1, &effective, &status);
        if (status == XBufferOverflow && length > 0) {
            // A longer text committed at once (a phrase of an input method): the method keeps it
            // until the next event, so it is asked again with room for all of it.
            large.resize(static_cast<size_t>(length));
            buffer = large.data();
            length = Xutf8LookupString(window.inputContext, &event, buffer, length, &effective, &status);
        }
        if (status == XBufferOverflow || status == XLookupNone) {
            length = 0;
        }
        if (status == XLookupChars) {
            effective = NoSymbol;
        }
    } else {
        length = XLookupString(&event, buffer, sizeof small - 1, &effective, nullptr);
        if (!press) {
            length = 0;
        }
    }
    length = std::max(length, 0);
    // The code comes from the key's own symbol; the keypad's depends on Num Lock.
    KeySym base = XLookupKeysym(&event, 0);
    const KeySym forCode = IsKeypadKey(base) && effective != NoSymbol ? effective : base;
    std::u16string text = YString::FromUtf8(std::string_view(buffer, static_cast<size_t>(length))).ToStdU16();
    if (press && text.empty()) {
        // The input method gave nothing: the symbol's own character.
        const char32_t code =
            YCharacterOfKeySym(static_cast<uint32_t>(effective != NoSymbol ? effective : base));
        if (code != 0 && (event.state & ControlMask) == 0) {
            AppendUtf16(text, code);
        }
    }
    // Delete types no character here.
    std::erase(text, u'\x7F');
    int32_t virtualKey = YVirtualKeyOfKeySym(static_cast<uint32_t>(forCode));
    if (virtualKey == 0 && effective != NoSymbol) {
        virtualKey = YVirtualKeyOfKeySym(static_cast<uint32_t>(effective));
    }
    if (virtualKey == 0 && !text.empty()) {
        virtualKey = VK_PACKET;
    }
    if (press) {
        connection.pressedKeys[event.keycode] = virtualKey;
    } else {
        // A release names the key of its press, even when the key's binding changed since (as
        // typing tools bind a spare key for a moment).
        auto pressed = connection.pressedKeys.find(event.keycode);
        if (pressed != connection.pressedKeys.end()) {
            virtualKey = virtualKey != 0 ? virtualKey : pressed->second;
            connection.pressedKeys.erase(pressed);
        }
    }
    if (virtualKey == 0) {
        return;
    }
    // Alt itself counts as held, as the offscreen display counts it.
    const bool alt = (event.state & Mod1Mask) != 0 || virtualKey == VK_MENU;
    const bool system = alt || virtualKey == VK_F10;
    const uint32_t now = core.Now();
    const YPoint point{event.x_root, event.y_root};
    // The modifiers as they were at this key (the event's state is the one before it), for the
    // handler that runs later; the server's state then may already be another one.
    uint8_t held = InputStateBits(event.state);
    const uint8_t own = virtualKey == VK_CONTROL ? YInputState::Control
                        : virtualKey == VK_SHIFT ? YInputState::Shift
                        : virtualKey == VK_MENU  ? YInputState::Alt
                                                 : 0;
    held = press ? held | own : held & ~own;
    const intptr_t state = YKeyStateBits(held);
    if (press) {
        // Detectable auto-repeat: a press of a key that is already down is a repeat.
        const bool wasDown = std::exchange(connection.keysDown[virtualKey], true);
        const uint32_t flags = 1u | (alt ? 1u << 29 : 0u) | (wasDown ? 1u << 30 : 0u);
        posts.push_back(YMessage{window.handle, system ? WM_SYSKEYDOWN : WM_KEYDOWN,
                                 static_cast<uintptr_t>(virtualKey), static_cast<intptr_t>(flags) | state,
                                 now, point});
        // With Alt held a key types no character (that would be a menu's mnemonic).
        for (char16_t unit : alt ? std::u16string() : text) {
            posts.push_back(
                YMessage{window.handle, WM_CHAR, unit, static_cast<intptr_t>(flags) | state, now, point});
        }
    } else {
        connection.keysDown[virtualKey] = false;
        const uint32_t flags = 1u | (alt ? 1u << 29 : 0u) | 1u << 30 | 1u << 31;
        posts.push_back(YMessage{window.handle, system ? WM_SYSKEYUP : WM_KEYUP,
                                 static_cast<uintptr_t>(virtualKey), static_cast<intptr_t>(flags) | state,
                                 now, point});
    }
}

void YWindowSystemX11Native::Activate(YX11Connection& connection, YX11Window& window, YWindowHandle focus,
                                      Window host)
{
    Window focusId = window.id;
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (!window.mapped) {
            // Before MapNotify the server refuses the focus; it is given on MapNotify.
            window.activateOnMap = focus;
            window.activateHostOnMap = host;
            return;
        }
        if (YX11Window* target = Find(focus)) {
            focusId = target->id;
        }
    }
    Display* display = connection.display;
    // An embedded window's host comes forward in its place.
    const Window foreground = host != 0 ? host : window.id;
    XRaiseWindow(display, foreground);
    // A window manager activates through its own protocol; without one the focus is set directly.
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = foreground;
    message.xclient.message_type = connection.atoms->netActiveWindow;
    message.xclient.format = 32;
    message.xclient.data.l[0] = 1;
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, connection.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
    XSetInputFocus(display, focusId, RevertToParent, CurrentTime);
    XFlush(display);
}

namespace {

void SendToDragSource(Display* display, Window source, Atom type, const long (&data)[5])
{
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = source;
    message.xclient.message_type = type;
    message.xclient.format = 32;
    for (int i = 0; i < 5; ++i) {
        message.xclient.data.l[i] = data[i];
    }
    XSendEvent(display, source, False, NoEventMask, &message);
    XFlush(display);
}

// Whether the source offers a list of files: among the three types of its message or, when it
// has more, in the list on its window.
bool OffersFileList(Display* display, const Atoms& atoms, const XClientMessageEvent& enter)
{
    const auto source = static_cast<Window>(enter.data.l[0]);
    if ((enter.data.l[1] & 1) == 0) {
        for (int i = 2; i < 5; ++i) {
            if (static_cast<Atom>(enter.data.l[i]) == atoms.uriList) {
                return true;
            }
        }
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    bool offers = false;
    if (XGetWindowProperty(display, source, atoms.xdndTypeList, 0, 1024, False, XA_ATOM, &type, &format,
                           &count, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const auto* types = reinterpret_cast<const Atom*>(data);
        offers = std::find(types, types + count, atoms.uriList) != types + count;
    }
    if (data != nullptr) {
        XFree(data);
    }
    return offers;
}

std::string LocalHostName()
{
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0) {
        return std::string();
    }
    return name;
}

} // namespace

void YWindowSystemX11Native::HandleDrag(YX11Connection& connection, YX11Window& window,
                                        const XClientMessageEvent& event)
{
    const Atoms& atoms = *connection.atoms;
    Display* display = connection.display;
    const auto source = static_cast<Window>(event.data.l[0]);
    const auto self = static_cast<long>(window.id);
    if (event.message_type == atoms.xdndEnter) {
        window.dragSource = source;
        window.dragVersion = static_cast<int>((static_cast<unsigned long>(event.data.l[1]) >> 24) & 0xFF);
        window.dragOffersFiles = OffersFileList(display, atoms, event);
        window.dragAccepted = false;
        return;
    }
    if (source == 0 || source != window.dragSource) {
        // Another drag's message, or one without its beginning.
        return;
    }
    if (event.message_type == atoms.xdndPosition) {
        // Taken only by a window that takes files, and only as a list of files.
        window.dragAccepted = window.acceptsFiles && window.dragOffersFiles;
        const long accepted = window.dragAccepted ? 1 : 0;
        // Bit 1: more positions wanted, so the answer follows the flag as it changes.
        SendToDragSource(
            display, source, atoms.xdndStatus,
            {self, accepted | 2, 0, 0, window.dragAccepted ? static_cast<long>(atoms.xdndActionCopy) : 0});
    } else if (event.message_type == atoms.xdndLeave) {
        window.dragSource = 0;
    } else if (event.message_type == atoms.xdndDrop) {
        if (!window.dragAccepted || !window.acceptsFiles) {
            window.dragSource = 0;
            SendToDragSource(display, source, atoms.xdndFinished, {self, 0, 0, 0, 0});
            return;
        }
        const Time time = window.dragVersion >= 1 ? static_cast<Time>(event.data.l[2]) : CurrentTime;
        // The list comes with SelectionNotify.
        XConvertSelection(display, atoms.xdndSelection, atoms.uriList, atoms.dropProperty, window.id, time);
        XFlush(display);
    }
}

void YWindowSystemX11Native::FinishDrag(YX11Connection& connection, YX11Window& window,
                                        const XSelectionEvent& event, std::vector<YMessage>& posts)
{
    const Window source = window.dragSource;
    if (source == 0) {
        return;
    }
    window.dragSource = 0;
    const Atoms& atoms = *connection.atoms;
    Display* display = connection.display;
    std::vector<YString> names;
    if (event.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // Read whole or not at all, within the cap of documents from outside.
        const long longs = static_cast<long>(YSettings::MaxReplyBodyBytes / 4);
        if (XGetWindowProperty(display, window.id, event.property, 0, longs, True, AnyPropertyType, &type,
                               &format, &count, &after, &data) == Success &&
            data != nullptr && format == 8 && after == 0 &&
            (type == atoms.uriList || type == XA_STRING || type == atoms.utf8String)) {
            names = YFileNamesOfUriList(std::string_view(reinterpret_cast<const char*>(data), count),
                                        LocalHostName());
        }
        if (data != nullptr) {
            XFree(data);
        }
    }
    const bool taken = !names.empty();
    SendToDragSource(display, source, atoms.xdndFinished,
                     {static_cast<long>(window.id), taken ? 1 : 0,
                      taken ? static_cast<long>(atoms.xdndActionCopy) : 0, 0, 0});
    if (!taken) {
        return;
    }
    uintptr_t drop = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        drop = nextDrop++;
        drops[drop] = std::move(names);
    }
    posts.push_back(YMessage{window.handle, WM_DROPFILES, drop, 0, core.Now(), {}});
}

void YWindowSystemX11Native::GrabForPopups(YX11Connection& connection)
{
    Display* display = connection.display;
    Window newest = None;
    {
        std::lock_guard<std::mutex> hold(mutex);
        if (!connection.popups.empty()) {
            if (const YX11Window* found = Find(connection.popups.back())) {
                newest = found->id;
            }
        }
    }
    if (newest == None) {
        if (connection.popupGrab) {
            XUngrabKeyboard(display, CurrentTime);
            if (connection.capture == 0) {
                XUngrabPointer(display, CurrentTime);
            }
            connection.popupGrab = false;
        }
        XFlush(display);
        return;
    }
    // Events over the program's own windows go to them as usual (a menu bar under a menu keeps
    // switching menus); only the rest come to the popup.
    const bool pointer =
        connection.capture != 0 || XGrabPointer(display, newest, True, GrabEvents, GrabModeAsync,
                                                GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    const bool keyboard =
        XGrabKeyboard(display, newest, True, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    connection.popupGrab = pointer || keyboard;
    XFlush(display);
}

void YWindowSystemX11Native::PressOutsidePopups(YX11Connection& connection, YWindowHandle grabbing,
                                                std::vector<YMessage>& posts)
{
    Display* display = connection.display;
    XUngrabKeyboard(display, CurrentTime);
    if (connection.capture == 0) {
        XUngrabPointer(display, CurrentTime);
    }
    connection.popupGrab = false;
    XFlush(display);
    YWindowHandle focused = 0;
    {
        std::lock_guard<std::mutex> hold(mutex);
        focused = focus;
    }
    posts.push_back(YMessage{focused != 0 ? focused : grabbing, WM_KILLFOCUS, 0, 0, core.Now(), {}});
}

void YWindowSystemX11Native::FreeSharedImage(YX11Connection& connection, YX11Window& window)
{
    if (window.sharedImage == nullptr) {
        return;
    }
    XShmDetach(connection.display, &window.segment);
    XSync(connection.display, False);
    XDestroyImage(window.sharedImage);
    shmdt(window.segment.shmaddr);
    window.sharedImage = nullptr;
    window.segment = XShmSegmentInfo{};
}

void YWindowSystemX11Native::Present(YX11Connection& connection, YX11Window& window, const YBitmap& bitmap,
                                     const YRect& paint)
{
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    const uint32_t* pixels = bitmap.GetPixels();
    const int32_t left = std::max(paint.left, 0);
    const int32_t top = std::max(paint.top, 0);
    const int32_t right = std::min(paint.right, width);
    const int32_t bottom = std::min(paint.bottom, height);
    if (pixels == nullptr || right <= left || bottom <= top) {
        return;
    }
    Display* display = connection.display;
    const unsigned w = static_cast<unsigned>(right - left);
    const unsigned h = static_cast<unsigned>(bottom - top);
    if (connection.sharedMemory && connection.directPixels) {
        XImage* image = window.sharedImage;
        if (image != nullptr && (image->width != width || image->height != height)) {
            FreeSharedImage(connection, window);
            image = nullptr;
        }
        if (image == nullptr) {
            image = XShmCreateImage(display, connection.visual, static_cast<unsigned>(connection.depth),
                                    ZPixmap, nullptr, &window.segment, static_cast<unsigned>(width),
                                    static_cast<unsigned>(height));
            if (image != nullptr) {
                window.segment.shmid = shmget(
                    IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
                void* address = window.segment.shmid >= 0 ? shmat(window.segment.shmid, nullptr, 0) : nullptr;
                if (address == nullptr || address == reinterpret_cast<void*>(-1)) {
                    if (window.segment.shmid >= 0) {
                        shmctl(window.segment.shmid, IPC_RMID, nullptr);
                    }
                    XDestroyImage(image);
                    image = nullptr;
                } else {
                    window.segment.shmaddr = image->data = static_cast<char*>(address);
                    window.segment.readOnly = False;
                    const unsigned long serial = NextRequest(display);
                    XShmAttach(display, &window.segment);
                    const bool failed = YX11TakeErrorsSince(display, serial);
                    // Removed now, freed when both sides let go.
                    shmctl(window.segment.shmid, IPC_RMID, nullptr);
                    if (failed) {
                        // A server that cannot reach our memory (another machine): plain copies.
                        shmdt(address);
                        image->data = nullptr;
                        XDestroyImage(image);
                        image = nullptr;
                        window.segment = XShmSegmentInfo{};
                        connection.sharedMemory = false;
                    }
                }
            }
            window.sharedImage = image;
        }
        if (image != nullptr) {
            for (int32_t y = top; y < bottom; ++y) {
                std::memcpy(image->data + static_cast<size_t>(y) * image->bytes_per_line + left * 4,
                            pixels + static_cast<size_t>(y) * width + left, w * 4);
            }
            XShmPutImage(display, window.id, window.gc, image, left, top, left, top, w, h, False);
            // The segment is written again only after the server has read it.
            XSync(display, False);
            return;
        }
    }
    if (connection.directPixels) {
        // The bitmap's own memory, wrapped.
        XImage* image =
            XCreateImage(display, connection.visual, static_cast<unsigned>(connection.depth), ZPixmap, 0,
                         reinterpret_cast<char*>(const_cast<uint32_t*>(pixels)), static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 32, width * 4);
        if (image != nullptr) {
            XPutImage(display, window.id, window.gc, image, left, top, left, top, w, h);
            image->data = nullptr;
            XDestroyImage(image);
        }
        XFlush(display);
        return;
    }
    // Any other visual: converted pixel by pixel.
    XImage* image = XCreateImage(display, connection.visual, static_cast<unsigned>(connection.depth), ZPixmap,
                                 0, nullptr, w, h, 32, 0);
    if (image == nullptr) {
        return;
    }
    image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * h));
    if (image->data == nullptr) {
        XDestroyImage(image);
        return;
    }
    const Visual* visual = connection.visual;
    auto scale = [](uint32_t value, unsigned long mask) -> unsigned long {
        if (mask == 0) {
            return 0;
        }
        int shift = 0;
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        const unsigned long range = mask >> shift;
        return ((value * range + 127) / 255) << shift;
    };
    for (unsigned y = 0; y < h; ++y) {
        for (unsigned x = 0; x < w; ++x) {
            const uint32_t pixel = pixels[static_cast<size_t>(top + static_cast<int32_t>(y)) * width + left +
                                          static_cast<int32_t>(x)];
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                      scale((pixel >> 16) & 0xFF, visual->red_mask) |
                          scale((pixel >> 8) & 0xFF, visual->green_mask) |
                          scale(pixel & 0xFF, visual->blue_mask));
        }
    }
    XPutImage(display, window.id, window.gc, image, 0, 0, left, top, w, h);
    XDestroyImage(image);
    XFlush(display);
}

Cursor YWindowSystemX11Native::CursorOf(YX11Connection& connection, uint64_t serial, const YBitmap& bitmap,
                                        int32_t hotSpotX, int32_t hotSpotY)
{
    for (const auto& [made, cursor] : connection.cursors) {
        if (made == serial) {
            return cursor;
        }
    }
    Display* display = connection.display;
    const int32_t width = bitmap.GetWidth();
    const int32_t height = bitmap.GetHeight();
    XRenderPictFormat* format = XRenderFindStandardFormat(display, PictStandardARGB32);
    if (format == nullptr || bitmap.GetPixels() == nullptr) {
        return None;
    }
    // Opaque or fully transparent pixels: already premultiplied.
    Pixmap pixmap = XCreatePixmap(display, connection.root, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), 32);
    GC gc = XCreateGC(display, pixmap, 0, nullptr);
    XImage* image =
        XCreateImage(display, format != nullptr ? DefaultVisual(display, connection.screen) : nullptr, 32,
                     ZPixmap, 0, reinterpret_cast<char*>(const_cast<uint32_t*>(bitmap.GetPixels())),
                     static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
    if (image != nullptr) {
        XPutImage(display, pixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
        image->data = nullptr;
        XDestroyImage(image);
    }
    XFreeGC(display, gc);
    Picture picture = XRenderCreatePicture(display, pixmap, format, 0, nullptr);
    const Cursor made = XRenderCreateCursor(display, picture, static_cast<unsigned>(hotSpotX),
                                            static_cast<unsigned>(hotSpotY));
    XRenderFreePicture(display, picture);
    XFreePixmap(display, pixmap);
    connection.cursors.emplace_back(serial, made);
    return made;
}

void YWindowSystemX11Native::ForgetCursor(uint64_t serial)
{
    std::vector<std::thread::id> owners;
    {
        std::lock_guard<std::mutex> hold(mutex);
        for (auto& [thread, connection] : connections) {
            YX11Connection* own = connection.get();
            std::lock_guard<std::mutex> commands(own->commandMutex);
            // Runs on the connection's thread, which alone uses its cursors.
            own->commands.push_back([own, serial] {
                auto found = std::find_if(own->cursors.begin(), own->cursors.end(),
                                          [serial](const auto& entry) { return entry.first == serial; });
                if (found != own->cursors.end()) {
                    // A window showing it keeps it until it shows another.
                    XFreeCursor(own->display, found->second);
                    XFlush(own->display);
                    own->cursors.erase(found);
                }
            });
            owners.push_back(thread);
        }
    }
    // Outside the state lock: waking takes the queue's lock.
    for (const std::thread::id owner : owners) {
        core.WakeThread(owner);
    }
}

void YX11CursorReaper::OnCursorImageGone(uint64_t serial) noexcept
{
    std::lock_guard<std::mutex> hold(m_mutex);
    if (m_native != nullptr) {
        m_native->ForgetCursor(serial);
    }
}

// The window system.

YWindowSystemX11::YWindowSystemX11(const std::string& display)
    : std::unique_ptr<YWindowSystemX11Native>(std::make_unique<YWindowSystemX11Native>(display)),
      YWindowSystemBase((*this)->core)
{
    Native().system = this;
}

YWindowSystemX11::~YWindowSystemX11()
{
    YWindowSystemX11Native& native = Native();
    if (native.clipboard != nullptr) {
        YClipboard::SetBackend(native.previousClipboard);
        native.clipboard.reset();
    }
    UnregisterWindowClass();
}

bool YWindowSystemX11::CanOpenDisplay(const std::string& display)
{
    Display* opened = YX11OpenDisplay(display);
    if (opened == nullptr) {
        return false;
    }
    XCloseDisplay(opened);
    return true;
}

void YWindowSystemX11::SetSharedMemory(bool use)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    native.useSharedMemory = use;
    for (auto& [thread, connection] : native.connections) {
        if (!use) {
            connection->sharedMemory = false;
        }
    }
}

bool YWindowSystemX11::UsesSharedMemory()
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    auto found = native.connections.find(GetGuiThread());
    return found != native.connections.end() && found->second->sharedMemory && found->second->directPixels;
}

uint64_t YWindowSystemX11::GetWindowId(YControl* window)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    const YX11Window* found = native.Find(GetNativeHandle(window));
    return found != nullptr ? found->id : 0;
}

void YWindowSystemX11::SetWindowIcon(const YBitmap& icon)
{
    SetWindowIcons({&icon});
}

void YWindowSystemX11::SetWindowIcons(std::initializer_list<const YBitmap*> sizes)
{
    std::vector<long> data;
    for (const YBitmap* icon : sizes) {
        if (icon->GetPixels() == nullptr || icon->GetWidth() <= 0 || icon->GetHeight() <= 0) {
            continue;
        }
        const size_t count = static_cast<size_t>(icon->GetWidth()) * static_cast<size_t>(icon->GetHeight());
        data.push_back(icon->GetWidth());
        data.push_back(icon->GetHeight());
        // The bitmap's 0xAARRGGBB pixels, not premultiplied, are the desktop's form.
        for (size_t i = 0; i < count; ++i) {
            data.push_back(static_cast<long>(icon->GetPixels()[i]));
        }
    }
    YWindowSystemX11Native& native = Native();
    std::vector<YWindowHandle> handles;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        native.icon = data;
        for (const auto& [handle, window] : native.windows) {
            handles.push_back(handle);
        }
    }
    for (const YWindowHandle handle : handles) {
        native.OnOwner(handle, [data](YX11Connection& connection, YX11Window& target) {
            WriteIcon(connection.display, target.id, data);
            XFlush(connection.display);
        });
    }
}

void YWindowSystemX11::SetPresentHook(std::function<void(YControl*, bool)> hook)
{
    Native().presentHook = std::move(hook);
}

std::string YWindowSystemX11::TakeErrors()
{
    YWindowSystemX11Native& native = Native();
    YX11Connection* connection = native.OwnConnection();
    if (connection == nullptr) {
        return std::string();
    }
    XSync(connection->display, False);
    std::string errors = std::move(connection->errors);
    connection->errors.clear();
    return errors + YX11TakeErrorTexts(connection->display);
}

int32_t YWindowSystemX11::GetKind()
{
    return YWindowSystemBase::GetKind();
}

YWindowSystemIdentity YWindowSystemX11::GetIdentity()
{
    return YWindowSystemIdentity{0, YString("X11 window system"), YString("Windows on an X display")};
}

uint32_t YWindowSystemX11::Initialize(YWindows* windows)
{
    const uint32_t registered = YWindowSystemBase::Initialize(windows);
    YWindowSystemX11Native& native = Native();
    native.OpenOwnConnection();
    // The program's own icon in the sizes it is drawn in.
    try {
        YBitmap icons[3];
        const std::pair<const uint8_t*, int32_t> images[3] = {{YWindowIcon16, YWindowIcon16Size},
                                                              {YWindowIcon32, YWindowIcon32Size},
                                                              {YWindowIcon48, YWindowIcon48Size}};
        for (int i = 0; i < 3; ++i) {
            YMemoryStream stream;
            stream.Attach(images[i].first, images[i].second);
            icons[i].LoadTGA(stream, false);
        }
        SetWindowIcons({&icons[0], &icons[1], &icons[2]});
    } catch (const YException&) {
        // The windows go without an icon.
    }
    // The desktop's clipboard, served by this thread while it waits for messages.
    if (native.clipboard == nullptr) {
        try {
            native.clipboard = std::make_unique<YX11Clipboard>(native.displayName);
            native.clipboardThread = std::this_thread::get_id();
            native.previousClipboard = YClipboard::SetBackend(native.clipboard.get());
        } catch (const YException&) {
            // Without it the in-process clipboard serves.
        }
    }
    return registered;
}

namespace {

// The desktop's work area: _NET_WORKAREA of the current desktop, else the whole screen.
YRect DesktopWorkArea(Display* display)
{
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    YRect area{0, 0, DisplayWidth(display, screen) - 1, DisplayHeight(display, screen) - 1};
    const Atom workArea = XInternAtom(display, "_NET_WORKAREA", True);
    if (workArea == None) {
        return area;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, workArea, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 32 && count >= 4) {
        const auto* values = reinterpret_cast<const long*>(data);
        if (values[2] > 0 && values[3] > 0) {
            area = YRect{static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]),
                         static_cast<int32_t>(values[0] + values[2] - 1),
                         static_cast<int32_t>(values[1] + values[3] - 1)};
        }
    }
    if (data != nullptr) {
        XFree(data);
    }
    return area;
}

// The monitor nearest the point, or the primary one without a point; nullopt when the server
// describes no monitors.
std::optional<YRect> MonitorOf(Display* display, const YPoint* point)
{
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) ||
        (major == 1 && minor < 5)) {
        return std::nullopt;
    }
    int count = 0;
    XRRMonitorInfo* monitors = XRRGetMonitors(display, DefaultRootWindow(display), True, &count);
    std::optional<YRect> chosen;
    uint64_t best = UINT64_MAX;
    for (int i = 0; i < count; ++i) {
        const XRRMonitorInfo& monitor = monitors[i];
        if (monitor.width <= 0 || monitor.height <= 0) {
            continue;
        }
        const YRect rect{monitor.x, monitor.y, monitor.x + monitor.width - 1, monitor.y + monitor.height - 1};
        // Without a point the primary monitor, else the first.
        const uint64_t distance =
            point != nullptr ? YDistanceSquared(rect, *point) : (monitor.primary ? 0 : 1);
        if (!chosen || distance < best) {
            best = distance;
            chosen = rect;
        }
    }
    if (monitors != nullptr) {
        XRRFreeMonitors(monitors);
    }
    return chosen;
}

YRect WorkAreaAt(Display* display, const YPoint* point)
{
    const YRect desktop = DesktopWorkArea(display);
    const std::optional<YRect> monitor = MonitorOf(display, point);
    if (!monitor) {
        return desktop;
    }
    // The desktop's work area is one rectangle over all monitors: each monitor keeps its part.
    const YRect part{std::max(monitor->left, desktop.left), std::max(monitor->top, desktop.top),
                     std::min(monitor->right, desktop.right), std::min(monitor->bottom, desktop.bottom)};
    return part.left <= part.right && part.top <= part.bottom ? part : *monitor;
}

} // namespace

YRect YWindowSystemX11::GetWorkArea(const YPoint* point)
{
    return Native().Query([point](Display* display) { return WorkAreaAt(display, point); });
}

void YWindowSystemX11::SetOwner(YControl* window, YControl* owner, bool child)
{
    YWindowSystemBase::SetOwner(window, owner, child);
    if (child) {
        return;
    }
    const YWindowHandle ownerHandle =
        owner != nullptr && owner->nativeWindowCreated ? GetNativeHandle(owner) : 0;
    YWindowSystemX11Native& native = Native();
    Window ownerId = None;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        if (const YX11Window* found = native.Find(ownerHandle)) {
            ownerId = found->id;
        }
    }
    native.OnOwner(GetNativeHandle(window),
                   [&native, ownerId, ownerHandle](YX11Connection& connection, YX11Window& target) {
                       {
                           std::lock_guard<std::mutex> hold(native.mutex);
                           target.owner = ownerId != None ? ownerHandle : 0;
                       }
                       if (ownerId != None) {
                           XSetTransientForHint(connection.display, target.id, ownerId);
                       } else {
                           XDeleteProperty(connection.display, target.id, XA_WM_TRANSIENT_FOR);
                       }
                       XFlush(connection.display);
                   });
}

void YWindowSystemX11::TrackMouseLeave(YControl* window, bool on)
{
    if (!on) {
        return;
    }
    YWindowSystemX11Native& native = Native();
    const YWindowHandle handle = GetNativeHandle(window);
    native.OnOwner(handle, [&native, handle](YX11Connection& connection, YX11Window& target) {
        const PointerState pointer = QueryPointer(connection.display, target.id);
        bool inside = false;
        {
            std::lock_guard<std::mutex> hold(native.mutex);
            inside = pointer.x >= 0 && pointer.y >= 0 && pointer.x < target.rect.GetWidth() &&
                     pointer.y < target.rect.GetHeight();
            target.trackingLeave = inside;
        }
        if (!inside) {
            native.core.PostMessage(handle, WM_MOUSELEAVE, 0, 0);
        }
    });
}

uint8_t YWindowSystemX11::GetInputState()
{
    return Native().Query([](Display* display) -> uint8_t {
        const PointerState pointer = QueryPointer(display, DefaultRootWindow(display));
        return InputStateBits(pointer.mask);
    });
}

namespace {

std::string WindowName(Display* display, Window window)
{
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::string name;
    if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &type, &format, &count, &after,
                           &data) == Success &&
        data != nullptr && format == 8) {
        name.assign(reinterpret_cast<const char*>(data), count);
    }
    if (data != nullptr) {
        XFree(data);
    }
    if (name.empty()) {
        char* plain = nullptr;
        if (XFetchName(display, window, &plain) && plain != nullptr) {
            name = plain;
            XFree(plain);
        }
    }
    return name;
}

} // namespace

YString YWindowSystemX11::GetWindowTitleAt(const YPoint& point)
{
    return Native().Query([&point](Display* display) {
        Window root = DefaultRootWindow(display);
        Window parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        std::string title;
        if (!XQueryTree(display, root, &root, &parent, &children, &count)) {
            return YString();
        }
        // Top to bottom.
        for (unsigned i = count; i-- > 0;) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) ||
                attributes.map_state != IsViewable) {
                continue;
            }
            if (point.x < attributes.x || point.y < attributes.y ||
                point.x >= attributes.x + attributes.width || point.y >= attributes.y + attributes.height) {
                continue;
            }
            title = WindowName(display, children[i]);
            if (title.empty()) {
                // A manager's frame: the client inside names it.
                Window frameRoot = 0;
                Window frameParent = 0;
                Window* inner = nullptr;
                unsigned innerCount = 0;
                if (XQueryTree(display, children[i], &frameRoot, &frameParent, &inner, &innerCount)) {
                    for (unsigned j = 0; j < innerCount && title.empty(); ++j) {
                        title = WindowName(display, inner[j]);
                    }
                    if (inner != nullptr) {
                        XFree(inner);
                    }
                }
            }
            break;
        }
        if (children != nullptr) {
            XFree(children);
        }
        return YString::FromUtf8(title);
    });
}

// The native side.

namespace {

// The class hint as window managers and desktops expect it: the instance is the program's name
// (RESOURCE_NAME when set), the class the application's, else the framework maker's.
void WriteClassHint(Display* display, Window id)
{
    const char* resourceName = std::getenv("RESOURCE_NAME");
    std::string instance = resourceName != nullptr && *resourceName != 0
                               ? std::string(resourceName)
                               : YFile::GetFileNamePart(YGetProgramFilePath()).ToStdUtf8();
    std::string applicationClass = YWindowSystem::GetApplicationClass().ToStdUtf8();
    if (applicationClass.empty())
        applicationClass = IoTexts::MakerFolder;
    XClassHint classHint{instance.data(), applicationClass.data()};
    XSetClassHint(display, id, &classHint);
}

} // namespace

YWindowHandle YWindowSystemX11::CreateNativeHandle(const YString& caption, bool applicationWindow,
                                                   const YRect& rectangle)
{
    YWindowSystemX11Native& native = Native();
    YX11Connection* connection = native.OpenOwnConnection();
    if (connection == nullptr) {
        return 0;
    }
    Display* display = connection->display;
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = None;
    attributes.border_pixel = 0;
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = WindowEvents;
    const unsigned long serial = NextRequest(display);
    const Window id =
        XCreateWindow(display, connection->root, rectangle.left, rectangle.top, Extent(rectangle.GetWidth()),
                      Extent(rectangle.GetHeight()), 0, CopyFromParent, InputOutput, CopyFromParent,
                      CWBackPixmap | CWBorderPixel | CWBitGravity | CWEventMask, &attributes);
    if (YX11TakeErrorsSince(display, serial)) {
        // The server refused the window: the framework reports it.
        return 0;
    }
    const Atoms& atoms = *connection->atoms;
    Atom protocols[] = {atoms.deleteWindow};
    XSetWMProtocols(display, id, protocols, 1);
    // Borderless: the framework draws its own frame.
    const long motif[5] = {2, 0, 0, 0, 0};
    XChangeProperty(display, id, atoms.motifHints, atoms.motifHints, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(motif), 5);
    if (!applicationWindow) {
        XChangeProperty(display, id, atoms.netWmState, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&atoms.skipTaskbar), 1);
    }
    WriteSizeHints(display, id, rectangle, SizeBounds{});
    WriteClassHint(display, id);
    std::vector<long> icon;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        icon = native.icon;
    }
    WriteIcon(display, id, icon);

    auto window = std::make_unique<YX11Window>();
    window->id = id;
    window->connection = connection;
    window->rect = rectangle;
    window->gc = XCreateGC(display, id, 0, nullptr);
    if (connection->inputMethod != nullptr) {
        window->inputContext =
            XCreateIC(connection->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                      XNClientWindow, id, XNFocusWindow, id, nullptr);
    }
    const YWindowHandle handle = native.core.CreateWindow(GetClassName());
    if (handle == 0) {
        if (window->inputContext != nullptr) {
            XDestroyIC(window->inputContext);
        }
        XFreeGC(display, window->gc);
        XDestroyWindow(display, id);
        XFlush(display);
        return 0;
    }
    window->handle = handle;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        native.byId[id] = handle;
        native.windows[handle] = std::move(window);
    }
    SetNativeCaption(handle, caption);
    return handle;
}

void YWindowSystemX11::DestroyNativeHandle(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    native.OnOwner(window, [&native, window](YX11Connection& connection, YX11Window& target) {
        Display* display = connection.display;
        native.FreeSharedImage(connection, target);
        if (target.inputContext != nullptr) {
            XDestroyIC(target.inputContext);
        }
        XFreeGC(display, target.gc);
        if (connection.capture == window) {
            XUngrabPointer(display, CurrentTime);
            connection.capture = 0;
        }
        if (connection.focusLeaving == window) {
            connection.focusLeaving = 0;
        }
        const bool popup = std::erase(connection.popups, window) > 0;
        XDestroyWindow(display, target.id);
        if (popup) {
            native.GrabForPopups(connection);
        }
        XFlush(display);
        {
            std::lock_guard<std::mutex> hold(native.mutex);
            native.byId.erase(target.id);
            if (native.focus == window) {
                native.focus = 0;
            }
            native.windows.erase(window);
        }
        native.core.DestroyWindow(window);
    });
}

void YWindowSystemX11::SetNativeParent(YWindowHandle window, YWindowHandle parent)
{
    YWindowSystemX11Native& native = Native();
    // One of ours, or a window of another program by its X identifier.
    Window parentId = static_cast<Window>(parent);
    std::optional<YRect> parentRect;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        if (const YX11Window* found = native.Find(parent)) {
            parentId = found->id;
            parentRect = found->rect;
        }
    }
    native.OnOwner(
        window, [&native, parent, parentId, parentRect](YX11Connection& connection, YX11Window& target) {
            YRect rect;
            {
                std::lock_guard<std::mutex> hold(native.mutex);
                target.parent = parent;
                rect = target.rect;
            }
            if (parent == 0) {
                XReparentWindow(connection.display, target.id, connection.root, rect.left, rect.top);
            } else {
                // Inside a window of ours where it was on the screen; inside a foreign host at the
                // same numbers, which are the host's coordinates from now on.
                const int x = parentRect ? rect.left - parentRect->left : rect.left;
                const int y = parentRect ? rect.top - parentRect->top : rect.top;
                XReparentWindow(connection.display, target.id, parentId, x, y);
            }
            XFlush(connection.display);
        });
}

void YWindowSystemX11::SetNativeCaption(YWindowHandle window, const YString& caption)
{
    const std::string text = caption.ToStdUtf8();
    Native().OnOwner(window, [text](YX11Connection& connection, YX11Window& target) {
        Display* display = connection.display;
        XChangeProperty(display, target.id, connection.atoms->netWmName, connection.atoms->utf8String, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()),
                        static_cast<int>(text.size()));
        XStoreName(display, target.id, text.c_str());
        // The application may have named itself since the window was made.
        WriteClassHint(display, target.id);
        XFlush(display);
    });
}

YRect YWindowSystemX11::GetNativeRectangle(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    const YX11Window* found = native.Find(window);
    return found != nullptr ? found->rect : YRect{};
}

void YWindowSystemX11::MoveNativeWindow(YWindowHandle window, const YRect& rectangle, bool repaint)
{
    YWindowSystemX11Native& native = Native();
    {
        // Kept at request time: the answer to a query never waits for the server.
        std::lock_guard<std::mutex> hold(native.mutex);
        YX11Window* found = native.Find(window);
        if (found == nullptr) {
            return;
        }
        found->rect = rectangle;
    }
    const SizeBounds bounds = native.BoundsOf(window, rectangle);
    native.OnOwner(window, [rectangle, bounds](YX11Connection& connection, YX11Window& target) {
        WriteSizeHints(connection.display, target.id, rectangle, bounds);
        target.configureSerial = NextRequest(connection.display);
        XMoveResizeWindow(connection.display, target.id, rectangle.left, rectangle.top,
                          Extent(rectangle.GetWidth()), Extent(rectangle.GetHeight()));
        XFlush(connection.display);
    });
    if (repaint) {
        InvalidateNativeWindow(window);
    }
}

void YWindowSystemX11::SetNativeRegion(YWindowHandle window, const YRegion& region)
{
    std::vector<XRectangle> rectangles;
    rectangles.reserve(region.GetSpans().size());
    for (const YRect& span : region.GetSpans()) {
        rectangles.push_back(XRectangle{static_cast<short>(span.left), static_cast<short>(span.top),
                                        static_cast<unsigned short>(span.GetWidth()), 1});
    }
    Native().OnOwner(window, [rectangles](YX11Connection& connection, YX11Window& target) {
        XShapeCombineRectangles(connection.display, target.id, ShapeBounding, 0, 0,
                                const_cast<XRectangle*>(rectangles.data()),
                                static_cast<int>(rectangles.size()), ShapeSet, YXBanded);
        XFlush(connection.display);
    });
}

bool YWindowSystemX11::IsNativeVisible(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    const YX11Window* found = native.Find(window);
    return found != nullptr && found->visible;
}

bool YWindowSystemX11::IsNativeMinimized(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    const YX11Window* found = native.Find(window);
    // As the window manager reports it: without one nothing iconifies a window.
    return found != nullptr && found->iconic && !found->mapped;
}

void YWindowSystemX11::MinimizeNativeWindow(YWindowHandle window)
{
    // A request to the window manager; the window is minimised once it reports so.
    Native().OnOwner(window, [](YX11Connection& connection, YX11Window& target) {
        XIconifyWindow(connection.display, target.id, connection.screen);
        XFlush(connection.display);
    });
}

void YWindowSystemX11::RestoreNativeWindow(YWindowHandle window)
{
    // Mapping an iconified window asks the window manager to bring it back.
    Native().OnOwner(window, [](YX11Connection& connection, YX11Window& target) {
        XMapRaised(connection.display, target.id);
        XFlush(connection.display);
    });
}

void YWindowSystemX11::ActivateNativeWindow(YWindowHandle foreground, YWindowHandle focus)
{
    YWindowSystemX11Native& native = Native();
    bool ours = false;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        ours = native.Find(foreground) != nullptr;
    }
    if (ours) {
        native.OnOwner(foreground, [&native, focus](YX11Connection& connection, YX11Window& target) {
            native.Activate(connection, target, focus);
        });
        return;
    }
    // The foreground is a foreign window that the focus window is embedded in.
    const auto host = static_cast<Window>(foreground);
    native.OnOwner(focus, [&native, focus, host](YX11Connection& connection, YX11Window& target) {
        native.Activate(connection, target, focus, host);
    });
}

void YWindowSystemX11::SetNativeCapture(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    YX11Connection* connection = native.OwnConnection();
    if (window == 0) {
        if (connection == nullptr || connection->capture == 0) {
            return;
        }
        const YWindowHandle old = connection->capture;
        connection->capture = 0;
        XUngrabPointer(connection->display, CurrentTime);
        if (!connection->popups.empty()) {
            // The open popups take the pointer back.
            native.GrabForPopups(*connection);
        }
        XFlush(connection->display);
        native.core.PostMessage(old, WM_CAPTURECHANGED, 0, 0);
        return;
    }
    native.OnOwner(window, [&native, window](YX11Connection& owner, YX11Window& target) {
        const YWindowHandle old = owner.capture;
        const int status = XGrabPointer(owner.display, target.id, False, GrabEvents, GrabModeAsync,
                                        GrabModeAsync, None, None, CurrentTime);
        if (status != GrabSuccess) {
            return;
        }
        owner.capture = window;
        if (old != 0 && old != window) {
            native.core.PostMessage(old, WM_CAPTURECHANGED, 0, static_cast<intptr_t>(window));
        }
    });
}

void YWindowSystemX11::SetNativeCursor(YWindowHandle window, const YNativeCursor& cursor)
{
    YWindowSystemX11Native& native = Native();
    // When the image goes, its X cursors go too.
    cursor.AddListener(native.cursorReaper);
    // Another thread's window takes it later, when the image itself may have gone: the picture
    // goes along as a copy.
    const uint64_t serial = cursor.GetSerial();
    auto picture = std::make_shared<const YBitmap>(cursor.GetImage());
    const int32_t hotSpotX = cursor.GetHotSpotX();
    const int32_t hotSpotY = cursor.GetHotSpotY();
    native.OnOwner(window, [&native, serial, picture, hotSpotX, hotSpotY](YX11Connection& connection,
                                                                          YX11Window& target) {
        const Cursor made = native.CursorOf(connection, serial, *picture, hotSpotX, hotSpotY);
        if (made != None) {
            XDefineCursor(connection.display, target.id, made);
            XFlush(connection.display);
        }
    });
}

YPoint YWindowSystemX11::GetNativePointer()
{
    return Native().Query([](Display* display) {
        const PointerState pointer = QueryPointer(display, DefaultRootWindow(display));
        return YPoint{pointer.rootX, pointer.rootY};
    });
}

bool YWindowSystemX11::SetNativePointer(const YPoint& point)
{
    Native().Query([&point](Display* display) {
        XWarpPointer(display, None, DefaultRootWindow(display), 0, 0, 0, 0, point.x, point.y);
        XSync(display, False);
        return 0;
    });
    return true;
}

void YWindowSystemX11::InvertScreenFrame(const YRect& rectangle)
{
    YWindowSystemX11Native& native = Native();
    YX11Connection* connection = native.OpenOwnConnection();
    if (connection == nullptr || rectangle.IsEmpty()) {
        return;
    }
    XDrawRectangle(connection->display, connection->root, connection->frameGc, rectangle.left, rectangle.top,
                   static_cast<unsigned>(rectangle.GetWidth() - 1),
                   static_cast<unsigned>(rectangle.GetHeight() - 1));
    XFlush(connection->display);
}

void YWindowSystemX11::PresentBackingBitmap(YWindowHandle window, const YBitmap& bitmap, const YRect& paint)
{
    YWindowSystemX11Native& native = Native();
    bool mapped = false;
    native.OnOwner(window,
                   [&native, &bitmap, &paint, &mapped](YX11Connection& connection, YX11Window& target) {
                       native.Present(connection, target, bitmap, paint);
                       std::lock_guard<std::mutex> hold(native.mutex);
                       mapped = target.mapped;
                   });
    if (native.presentHook) {
        native.presentHook(reinterpret_cast<YControl*>(native.core.GetUserData(window)), mapped);
    }
}

void YWindowSystemX11::SetNativeAcceptsFiles(YWindowHandle window, bool accepts)
{
    Native().OnOwner(window, [accepts](YX11Connection& connection, YX11Window& target) {
        if (target.acceptsFiles == accepts) {
            return;
        }
        target.acceptsFiles = accepts;
        // Dragging programs look for the protocol's version on the window.
        if (accepts) {
            const long version = 5;
            XChangeProperty(connection.display, target.id, connection.atoms->xdndAware, XA_ATOM, 32,
                            PropModeReplace, reinterpret_cast<const unsigned char*>(&version), 1);
        } else {
            XDeleteProperty(connection.display, target.id, connection.atoms->xdndAware);
        }
        XFlush(connection.display);
    });
}

uint32_t YWindowSystemX11::GetDroppedFileCount(uintptr_t drop)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    auto found = native.drops.find(drop);
    return found != native.drops.end() ? static_cast<uint32_t>(found->second.size()) : 0;
}

bool YWindowSystemX11::GetDroppedFile(uintptr_t drop, uint32_t index, YString& name)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    auto found = native.drops.find(drop);
    if (found == native.drops.end() || index >= found->second.size()) {
        return false;
    }
    name = found->second[index];
    return true;
}

void YWindowSystemX11::FinishDroppedFiles(uintptr_t drop)
{
    YWindowSystemX11Native& native = Native();
    std::lock_guard<std::mutex> hold(native.mutex);
    native.drops.erase(drop);
}

YWindowHandle YWindowSystemX11::GetForegroundWindow()
{
    YWindowSystemX11Native& native = Native();
    const Window focused = native.Query([](Display* display) {
        Window window = 0;
        int revert = 0;
        XGetInputFocus(display, &window, &revert);
        return window;
    });
    return native.HandleOfId(focused);
}

void YWindowSystemX11::ShowNativeWindow(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    YRect rect;
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        if (YX11Window* found = native.Find(window)) {
            found->visible = true;
            rect = found->rect;
        }
    }
    // The sizes as they stand when the window appears.
    const SizeBounds bounds = native.BoundsOf(window, rect);
    // Windows that close when they lose the focus are popups.
    const auto* control = reinterpret_cast<const YControl*>(native.core.GetUserData(window));
    const bool popup = control != nullptr && control->closeOnDeactivation;
    native.OnOwner(window, [&native, window, rect, bounds, popup](YX11Connection& connection,
                                                                  YX11Window& target) {
        Display* display = connection.display;
        if (popup != target.popup) {
            // Placed where the program puts it, without a frame, above the other windows.
            XSetWindowAttributes attributes{};
            attributes.override_redirect = popup ? True : False;
            XChangeWindowAttributes(display, target.id, CWOverrideRedirect, &attributes);
            if (popup) {
                XChangeProperty(display, target.id, connection.atoms->windowType, XA_ATOM, 32,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char*>(&connection.atoms->popupMenuType), 1);
            } else {
                XDeleteProperty(display, target.id, connection.atoms->windowType);
            }
            target.popup = popup;
        }
        WriteSizeHints(display, target.id, rect, bounds);
        XMapRaised(display, target.id);
        if (popup) {
            std::erase(connection.popups, window);
            connection.popups.push_back(window);
            native.GrabForPopups(connection);
        }
        XFlush(display);
    });
}

void YWindowSystemX11::HideNativeWindow(YWindowHandle window)
{
    YWindowSystemX11Native& native = Native();
    {
        std::lock_guard<std::mutex> hold(native.mutex);
        if (YX11Window* found = native.Find(window)) {
            found->visible = false;
        }
    }
    native.OnOwner(window, [&native, window](YX11Connection& connection, YX11Window& target) {
        Display* display = connection.display;
        Window focused = None;
        int revert = 0;
        XGetInputFocus(display, &focused, &revert);
        XUnmapWindow(display, target.id);
        if (std::erase(connection.popups, window) > 0) {
            // A closing popup gives the keyboard back to the window it belongs to.
            Window ownerId = None;
            {
                std::lock_guard<std::mutex> hold(native.mutex);
                const YX11Window* owner = native.Find(target.owner);
                if (owner != nullptr && owner->mapped) {
                    ownerId = owner->id;
                }
            }
            if (focused == target.id && ownerId != None) {
                XSetInputFocus(display, ownerId, RevertToParent, CurrentTime);
            }
            native.GrabForPopups(connection);
        }
        XFlush(display);
    });
}

void YWindowSystemX11::InvalidateNativeWindow(YWindowHandle window)
{
    const YRect rect = GetNativeRectangle(window);
    Native().core.InvalidateRect(window, YRect{0, 0, static_cast<int32_t>(rect.GetWidth() - 1),
                                               static_cast<int32_t>(rect.GetHeight() - 1)});
}

void YWindowSystemX11::SetNativeTimer(YWindowHandle window, uintptr_t id, uint32_t period)
{
    Native().core.SetTimer(window, id, period);
}

void YWindowSystemX11::KillNativeTimer(YWindowHandle window, uintptr_t id)
{
    Native().core.KillTimer(window, id);
}
