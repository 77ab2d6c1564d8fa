#include "io/YX11Support_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlocale.h>
#include <X11/Xutil.h>
#include <netdb.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/YFileInProgress.h"
#include "io/IoTexts.h"

namespace {

struct ErrorRecord
{
    Display* display;
    unsigned long serial;
    std::string text;
};

// Never destroyed: errors may arrive while static objects go.
struct ErrorLog
{
    std::mutex mutex;
    std::vector<ErrorRecord> records;
};

ErrorLog& Errors()
{
    static ErrorLog* log = new ErrorLog;
    return *log;
}

// Process-wide in Xlib, so one handler records for every connection; the thread that made the
// request finds its own error after XSync.
int RecordError(Display* display, XErrorEvent* error)
{
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    char line[320];
    std::snprintf(line, sizeof line, "%s (request %u.%u, resource 0x%lx)", text,
                  static_cast<unsigned>(error->request_code), static_cast<unsigned>(error->minor_code),
                  error->resourceid);
    ErrorLog& log = Errors();
    std::lock_guard<std::mutex> hold(log.mutex);
    // A connection nobody asks is bounded.
    if (log.records.size() < 4096) {
        log.records.push_back(ErrorRecord{display, error->serial, line});
    }
    return 0;
}

// The connection broke (the server ended, say): Xlib cannot go on with it. Said once, whichever
// connections break; the process ends once a file being installed is complete, so none stays
// half-written.
int DisplayLost(Display*)
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        std::fprintf(stderr, "%s\n", IoTexts::DisplayLost);
    }
    // Generous for one file; a writer that waits for a lock of the ending thread never finishes.
    YFileInProgress::EndProcess(1, std::chrono::seconds(60));
}

// The library writes to a connection with plain writes: a write to a display that has gone must
// fail into DisplayLost, which lets the file being installed complete, rather than end the
// process. Once a display is open; a choice the program made itself stays.
void IgnorePipeSignal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction pipe{};
        if (sigaction(SIGPIPE, nullptr, &pipe) == 0 && pipe.sa_handler == SIG_DFL) {
            pipe.sa_handler = SIG_IGN;
            sigaction(SIGPIPE, &pipe, nullptr);
        }
    });
}

bool Connects(int family, const sockaddr* address, socklen_t length)
{
    const int probe = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0) {
        return false;
    }
    const bool connected = connect(probe, address, length) == 0;
    close(probe);
    return connected;
}

// Whether a server takes connections for the display ("host:N.S", ":N" or "unix:N"), without
// speaking to it. Unknown forms count as not listening.
bool ServerListens(const std::string& display)
{
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size()) {
        return false;
    }
    const std::string host = display.substr(0, colon);
    const std::string number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) {
        return false;
    }
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + number;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The abstract name first, as the library tries it.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        if (Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), abstractLength)) {
            return true;
        }
        address = sockaddr_un{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        return Connects(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    const int port = 6000 + std::stoi(number);
    if (host.back() == ':' || port > 65535) {
        return false;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return false;
    }
    bool listens = false;
    for (const addrinfo* at = found; at != nullptr && !listens; at = at->ai_next) {
        listens = Connects(at->ai_family, at->ai_addr, at->ai_addrlen);
    }
    freeaddrinfo(found);
    return listens;
}

} // namespace

void YX11InitializeThreads()
{
    static std::once_flag once;
    std::call_once(once, [] {
        XInitThreads();
        XSetErrorHandler(&RecordError);
        XSetIOErrorHandler(&DisplayLost);
        // Input methods need a UTF-8 character type; the built-in one needs no server.
        if (std::setlocale(LC_CTYPE, "C.UTF-8") == nullptr) {
            std::setlocale(LC_CTYPE, "");
        }
        XSetLocaleModifiers("@im=none");
    });
}

std::string YX11DisplayName(const std::string& name)
{
    if (!name.empty()) {
        return name;
    }
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

Display* YX11OpenDisplay(const std::string& name)
{
    YX11InitializeThreads();
    const std::string display = YX11DisplayName(name);
    if (display.empty()) {
        return nullptr;
    }
    Display* opened = XOpenDisplay(display.c_str());
    // A server that resets once its last client has left drops a connection that arrives during
    // the reset and takes the next one: when it still listens, try again a few times.
    if (opened == nullptr && ServerListens(display)) {
        for (int pause = 20; opened == nullptr && pause <= 640; pause *= 2) {
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
            opened = XOpenDisplay(display.c_str());
        }
    }
    if (opened != nullptr) {
        IgnorePipeSignal();
    }
    return opened;
}

bool YX11IsBgraVisual(Display* display, Visual* visual, int depth)
{
    if (visual->c_class != TrueColor || (depth != 24 && depth != 32) || ImageByteOrder(display) != LSBFirst ||
        visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 || visual->blue_mask != 0xFF) {
        return false;
    }
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    bool found = false;
    for (int i = 0; i < count; ++i) {
        if (formats[i].depth == depth && formats[i].bits_per_pixel == 32) {
            found = true;
        }
    }
    if (formats != nullptr) {
        XFree(formats);
    }
    return found;
}

XIM YX11OpenInputMethod(Display* display)
{
    if (!XSupportsLocale()) {
        return nullptr;
    }
    return XOpenIM(display, nullptr, nullptr, nullptr);
}

std::string YX11TakeErrorTexts(Display* display)
{
    ErrorLog& log = Errors();
    std::lock_guard<std::mutex> hold(log.mutex);
    std::string texts;
    std::erase_if(log.records, [&](const ErrorRecord& record) {
        if (record.display != display) {
            return false;
        }
        texts += record.text;
        texts += '\n';
        return true;
    });
    return texts;
}

bool YX11TakeErrorsSince(Display* display, unsigned long serial)
{
    XSync(display, False);
    ErrorLog& log = Errors();
    std::lock_guard<std::mutex> hold(log.mutex);
    const size_t before = log.records.size();
    std::erase_if(log.records, [&](const ErrorRecord& record) {
        return record.display == display && record.serial >= serial;
    });
    return log.records.size() != before;
}

void YX11ForgetErrors(Display* display)
{
    ErrorLog& log = Errors();
    std::lock_guard<std::mutex> hold(log.mutex);
    std::erase_if(log.records, [&](const ErrorRecord& record) { return record.display == display; });
}

bool YX11HasState(Display* display, Window window, Atom property, Atom value)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, property, 0, 64, False, XA_ATOM, &type, &format, &count, &after,
                           &data) != Success ||
        data == nullptr) {
        return false;
    }
    bool found = false;
    if (format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        found = std::find(atoms, atoms + count, value) != atoms + count;
    }
    XFree(data);
    return found;
}
