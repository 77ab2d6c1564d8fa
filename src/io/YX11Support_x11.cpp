#include "io/YX11Support_x11.h"

#include <X11/Xatom.h>
#include <X11/Xauth.h>
#include <X11/Xlocale.h>
#include <X11/Xutil.h>
#include <netdb.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <poll.h>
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
// half-written. Noticed by the thread of that work itself (the copy's question on the install
// thread), the thread goes on without its display: the box answers no as the end begins, and the
// work stops and takes back what it wrote before the process ends.
int DisplayLost(Display*)
{
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) {
        std::fprintf(stderr, "%s\n", IoTexts::DisplayLost);
    }
    // Generous for one file; a writer that waits for a lock of the ending thread never finishes.
    YFileInProgress::EndProcessOrHandOver(1, std::chrono::seconds(60));
    return 0;
}

// Xlib's own exit once DisplayLost returned, which it does only for a thread whose work stops
// first: the connection stays dead, and every later call on it returns at once.
void GoOnWithoutTheDisplay(Display*, void*) {}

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

// A connected socket to the address, or -1.
int Connect(int family, const sockaddr* address, socklen_t length)
{
    const int connection = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection >= 0 && connect(connection, address, length) != 0) {
        close(connection);
        return -1;
    }
    return connection;
}

// A connection to the server of the display ("host:N.S", ":N" or "unix:N") as the library makes
// it, or -1 when none takes it. Unknown forms count as not listening.
int ConnectToServer(const std::string& display, std::string& number)
{
    const size_t colon = display.rfind(':');
    if (colon == std::string::npos || colon + 1 >= display.size()) {
        return -1;
    }
    const std::string host = display.substr(0, colon);
    number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos) {
        return -1;
    }
    if (host.empty() || host == "unix") {
        const std::string path = "/tmp/.X11-unix/X" + number;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The abstract name first, as the library tries it.
        std::memcpy(address.sun_path + 1, path.data(), path.size());
        const auto abstractLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + path.size());
        const int connection = Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), abstractLength);
        if (connection >= 0) {
            return connection;
        }
        address = sockaddr_un{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.data(), path.size());
        return Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    const int port = 6000 + std::stoi(number);
    if (host.back() == ':' || port > 65535) {
        return -1;
    }
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) {
        return -1;
    }
    int connection = -1;
    for (const addrinfo* at = found; at != nullptr && connection < 0; at = at->ai_next) {
        connection = Connect(at->ai_family, at->ai_addr, at->ai_addrlen);
    }
    freeaddrinfo(found);
    return connection;
}

// The cookie the library offers this server: the authority file's entry for the machine (a local
// or loopback connection) or the server's address, and the display number.
Xauth* FindCookie(int connection, const std::string& number)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    if (getpeername(connection, reinterpret_cast<sockaddr*>(&peer), &length) != 0) {
        return nullptr;
    }
    unsigned short family = FamilyLocal;
    std::string address;
    if (peer.ss_family == AF_INET) {
        const in_addr host = reinterpret_cast<const sockaddr_in&>(peer).sin_addr;
        if (host.s_addr != htonl(INADDR_LOOPBACK)) {
            family = FamilyInternet;
            address.assign(reinterpret_cast<const char*>(&host), sizeof host);
        }
    } else if (peer.ss_family == AF_INET6) {
        const in6_addr host = reinterpret_cast<const sockaddr_in6&>(peer).sin6_addr;
        if (!IN6_IS_ADDR_LOOPBACK(&host)) {
            family = FamilyInternet6;
            address.assign(reinterpret_cast<const char*>(&host), sizeof host);
        }
    }
    if (family == FamilyLocal) {
        char name[256] = {};
        if (gethostname(name, sizeof name - 1) != 0) {
            return nullptr;
        }
        address = name;
    }
    char cookieName[] = "MIT-MAGIC-COOKIE-1";
    char* names[] = {cookieName};
    int nameLengths[] = {static_cast<int>(sizeof cookieName - 1)};
    return XauGetBestAuthByAddr(family, static_cast<unsigned short>(address.size()), address.data(),
                                static_cast<unsigned short>(number.size()), number.data(), 1, names,
                                nameLengths);
}

bool SendAll(int connection, const std::string& bytes)
{
    for (size_t sent = 0; sent < bytes.size();) {
        const ssize_t count = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        sent += static_cast<size_t>(count);
    }
    return true;
}

// False when the connection ended first or nothing came before the deadline (then `late` is set).
bool ReceiveAll(int connection, char* bytes, size_t size, std::chrono::steady_clock::time_point deadline,
                bool& late)
{
    for (size_t got = 0; got < size;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd watched{connection, POLLIN, 0};
        const int ready = left.count() > 0 ? poll(&watched, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready == 0) {
            late = true;
            return false;
        }
        const ssize_t count = recv(connection, bytes + got, size - got, 0);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        got += static_cast<size_t>(count);
    }
    return true;
}

// How a server answered a connection: it took it, refused it with a reason, dropped it without
// one (as in its reset), or nothing listens.
struct ServerAnswer
{
    enum Kind
    {
        NotListening,
        Dropped,
        Silent,
        Refused,
        Accepted,
    } kind = NotListening;
    std::string reason;
    // An accepted connection, open until the object goes.
    int connection = -1;

    ServerAnswer() = default;
    ServerAnswer(const ServerAnswer&) = delete;
    ServerAnswer& operator=(const ServerAnswer&) = delete;
    ~ServerAnswer()
    {
        if (connection >= 0) {
            close(connection);
        }
    }
};

// Asks the server for a connection as the library does (the setup request with the same cookie)
// and reads the first part of its answer.
void AskServer(const std::string& display, ServerAnswer& answer)
{
    std::string number;
    const int connection = ConnectToServer(display, number);
    if (connection < 0) {
        return;
    }
    std::string cookieName;
    std::string cookie;
    if (Xauth* found = FindCookie(connection, number)) {
        cookieName.assign(found->name, found->name_length);
        cookie.assign(found->data, found->data_length);
        XauDisposeAuth(found);
    }
    auto padded = [](std::string text) { return text.append((4 - text.size() % 4) % 4, '\0'); };
    auto twoBytes = [](size_t value) {
        return std::string{static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    };
    // Byte order 'l' (least significant first), protocol 11.0, the cookie's name and data.
    const std::string request = std::string("l\0", 2) + twoBytes(11) + twoBytes(0) +
                                twoBytes(cookieName.size()) + twoBytes(cookie.size()) + std::string(2, '\0') +
                                padded(cookieName) + padded(cookie);
    unsigned char head[8] = {};
    answer.kind = ServerAnswer::Dropped;
    // A server that takes the connection and says nothing would hold the program for ever.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(YX11ProbeSeconds);
    bool late = false;
    if (SendAll(connection, request) &&
        ReceiveAll(connection, reinterpret_cast<char*>(head), sizeof head, deadline, late)) {
        // 0: failed, the reason's length in the second byte; 2: authenticate, the reason fills the
        // rest; 1: success.
        const size_t rest = 4u * (head[6] | (head[7] << 8));
        std::string text(head[0] == 0 ? head[1] : rest, '\0');
        if (head[0] == 1) {
            answer.kind = ServerAnswer::Accepted;
            answer.connection = connection;
            return;
        }
        if (ReceiveAll(connection, text.data(), text.size(), deadline, late)) {
            answer.kind = ServerAnswer::Refused;
            text.erase(std::find(text.begin(), text.end(), '\0'), text.end());
            while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
                text.pop_back();
            }
            answer.reason = text;
        }
    }
    if (late) {
        answer.kind = ServerAnswer::Silent;
    }
    close(connection);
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

Display* YX11OpenDisplay(const std::string& name, std::string* refusal, bool* silent)
{
    YX11InitializeThreads();
    const std::string display = YX11DisplayName(name);
    if (display.empty()) {
        return nullptr;
    }
    Display* opened = XOpenDisplay(display.c_str());
    if (opened == nullptr) {
        // The library does not say why. A server that refused with a reason (no authorisation, at
        // its client limit) refuses again: that fails at once. One that resets once its last client
        // has left drops a connection that arrives during the reset, without a word, and takes the
        // next one: it is asked again a few times. A connection it took meanwhile stays open, so
        // that it has a client and does not reset again.
        ServerAnswer answer;
        AskServer(display, answer);
        if (answer.kind == ServerAnswer::Refused) {
            if (refusal != nullptr) {
                *refusal = answer.reason;
            }
        } else if (answer.kind == ServerAnswer::Silent) {
            // Asked again, the library would wait for its answer without end.
            if (silent != nullptr) {
                *silent = true;
            }
        } else if (answer.kind != ServerAnswer::NotListening) {
            for (int pause = 20; opened == nullptr && pause <= 640; pause *= 2) {
                std::this_thread::sleep_for(std::chrono::milliseconds(pause));
                opened = XOpenDisplay(display.c_str());
            }
        }
    }
    if (opened != nullptr) {
        IgnorePipeSignal();
        XSetIOErrorExitHandler(opened, &GoOnWithoutTheDisplay, nullptr);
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
