#include "io/YX11Support_x11.h"

#include <X11/Xatom.h>
#include <X11/Xlocale.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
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
    return XOpenDisplay(display.c_str());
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
