// Values the implementer chooses, with their defaults in one place: the caps under which
// documents from outside are read.
#pragma once

#include <cstdint>

namespace YSettings {

// A reply body, unless the format names its own size.
constexpr int64_t MaxReplyBodyBytes = 4 * 1024 * 1024;
// What a decompressing stream may produce when its caller names no size.
constexpr int64_t MaxInflatedBytes = 32 * 1024 * 1024;
// One part of a downloaded file, held whole in memory until its digest is checked.
constexpr int64_t MaxDownloadPartBytes = 64 * 1024 * 1024;
// One update package, held whole in memory before it is installed: far above any real package.
constexpr int64_t MaxPackageBytes = int64_t{1} << 30;
// Items of one update index: far above what a product publishes, low enough that a hostile index
// cannot keep the update manager installing.
constexpr int32_t MaxIndexItems = 1000;
// Elements open inside one another in an XML document, the root included.
constexpr int32_t MaxXmlDepth = 64;
// Elements in one XML document.
constexpr int32_t MaxXmlElements = 100000;
// Attributes of one XML element.
constexpr int32_t MaxXmlAttributes = 4096;
// Pixels of one image or alpha mask read from a file (TGA, PNG, alpha-mask files): 64 Mi, that
// is 256 MiB at 32 bits, far above any picture a style or a folder icon holds.
constexpr int64_t MaxImagePixels = int64_t{1} << 26;
// An audio file that a saved setting names and that is reloaded on its own when a window opens:
// 512 MiB, above any sample worth analysing. Larger files are only loaded when a user picks them.
constexpr int64_t MaxReloadedAudioFileBytes = int64_t{512} * 1024 * 1024;

// Network time-outs, in milliseconds: establishing a connection, and each wait for data to
// arrive or to be taken by the peer. Tests shorten them through the socket stream.
constexpr int32_t SocketConnectTimeoutMilliseconds = 15000;
constexpr int32_t SocketIoTimeoutMilliseconds = 30000;
// The status line and header lines of one HTTP reply, line ends included.
constexpr int32_t MaxReplyHeaderBytes = 64 * 1024;
// The whole header of one HTTP reply (status line and header lines) arrives within this time,
// however the server spaces its bytes.
constexpr int32_t ReplyHeaderDeadlineMilliseconds = 60000;
// A reply body that brings fewer bytes than this a second, averaged over the window, is given up.
constexpr int32_t MinimumTransferBytesPerSecond = 1024;
constexpr int32_t TransferRateWindowMilliseconds = 30000;
// Looking up a host's name (and an address's name) ends after this time.
constexpr int32_t NameLookupTimeoutMilliseconds = 15000;

// The maker's web site, as the uninstall entry of an installation names it.
constexpr const char* MakerWebAddress = "http://www.olvenworks.example";
// The update server of installations whose state names none ("host" or "host:port"); a build
// for release may pass its own as a compile definition.
#ifdef Y_UPDATE_HOST
constexpr const char* DefaultUpdateHost = Y_UPDATE_HOST;
#else
constexpr const char* DefaultUpdateHost = "updates.olvenworks.example";
#endif

// The feedback note of the uninstaller: the host of the maker's note form ("host" or
// "host:port") and the multiplier of its check value (year times multiplier). The form must
// expect the same multiplier; a build for release passes its own values as compile
// definitions, so that they need not live in the source. No host, the default: no note is sent,
// since the reasons would travel unencrypted to whoever answers at an address nobody chose.
#ifdef Y_NOTE_HOST
constexpr const char* NoteHost = Y_NOTE_HOST;
#else
constexpr const char* NoteHost = "";
#endif
constexpr const char* NoteFormPath = "/submitnoteprog.php";
#ifdef Y_NOTE_CHECK_MULTIPLIER
constexpr int32_t NoteCheckMultiplier = Y_NOTE_CHECK_MULTIPLIER;
#else
constexpr int32_t NoteCheckMultiplier = 7919;
#endif

} // namespace YSettings
