// What the X11 window system and the X11 clipboard share: one start-up of Xlib for the process,
// connections, and the process-wide record of X errors by connection and request.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Threads, the error handler, the character type for input methods: once per process.
void YX11InitializeThreads();
// The name given, else DISPLAY's.
std::string YX11DisplayName(const std::string& name);
// A new connection, or null. A server that drops the connection while it still listens (in its
// reset) is asked again a few times, for up to about a second; one that refuses it with a reason
// is not, and the reason goes to `refusal` when given. One that takes the probe's connection and
// says nothing within YX11ProbeSeconds is not asked again either, and `silent` says so.
Display* YX11OpenDisplay(const std::string& name, std::string* refusal = nullptr, bool* silent = nullptr);
// How long the probe of a server that dropped a connection waits for its answer.
constexpr int YX11ProbeSeconds = 5;
// Whether 32-bit BGRA pixels are the visual's own layout (TrueColor, 24 or 32 bits, least
// significant byte first, 32 bits per pixel).
bool YX11IsBgraVisual(Display* display, Visual* visual, int depth);
// An input method without a server of its own; null when the locale has none.
XIM YX11OpenInputMethod(Display* display);

// Errors are recorded with their connection and request serial. Takes the recorded errors of the
// connection as the server's texts, one a line.
std::string YX11TakeErrorTexts(Display* display);
// Waits until the server handled every request so far, then takes whether any error came from a
// request at or after the serial (the others stay recorded).
bool YX11TakeErrorsSince(Display* display, unsigned long serial);
void YX11ForgetErrors(Display* display);

// Whether the window's list property (atoms) holds the value.
bool YX11HasState(Display* display, Window window, Atom property, Atom value);
