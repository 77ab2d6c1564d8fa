// Clipboard operations over the installed backend, and the in-process backend.
#include "io/YClipboard.h"

#include <atomic>
#include <cstring>
#include <new>
#include <string>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YMemoryStream.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

// ---- In-process backend ---------------------------------------------------------------------

uint32_t YInProcessClipboard::RegisterFormat(const YString& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (size_t i = 0; i < m_formatNames.size(); ++i) {
        // Names are appended and stay, so position i keeps standing for number 0xC000 + i. The
        // third name gets 0xC002, and asking for it again in other letter case gives 0xC002 once
        // more.
        if (YString::CompareNoCase(m_formatNames[i], name) == 0)
            return YClipboard::FirstRegisteredFormat + static_cast<uint32_t>(i);
    }
    // With at most 0x3FFF names the highest number handed out is 0xC000 + 0x3FFE = 0xFFFE. The
    // refusal comes after the search, so known names still resolve when the table is full.
    if (m_formatNames.size() >= 0x3FFF)
        return 0;
    m_formatNames.push_back(name);
    return YClipboard::FirstRegisteredFormat + static_cast<uint32_t>(m_formatNames.size() - 1);
}

bool YInProcessClipboard::Open()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Being open is a flag, not a held mutex: m_lock is released on return, so SetData and GetData
    // can take it while the clipboard is open. A second Open fails at once instead of waiting.
    if (m_open || m_refuseOpen)
        return false;
    m_open = true;
    return true;
}

void YInProcessClipboard::Close()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_open = false;
}

bool YInProcessClipboard::SetData(uint32_t format, const YSharedByteBlock& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The refusal is tested before the clear, so a refused write leaves the old content readable.
    if (m_refuseSet)
        return false;
    // One format is held at a time: storing text under 13 drops whatever lay under a registered
    // format.
    m_content.clear();
    m_content.emplace_back(format, bytes);
    return true;
}

bool YInProcessClipboard::GetData(uint32_t format, YSharedByteBlock& bytes)
{
    std::lock_guard<std::mutex> guard(m_lock);
    for (const auto& entry : m_content) {
        if (entry.first == format) {
            bytes = entry.second;
            return true;
        }
    }
    return false;
}

void YInProcessClipboard::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_content.clear();
    m_open = false;
    m_refuseOpen = false;
    m_refuseSet = false;
}

void YInProcessClipboard::RefuseOpen(bool refuse)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseOpen = refuse;
}

void YInProcessClipboard::RefuseSet(bool refuse)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_refuseSet = refuse;
}

// ---- YClipboard -----------------------------------------------------------------------------

namespace {

// Null stands for the in-process backend. The pointer is not owned, so an installed backend must
// outlive the operations that still hold a reference to it.
std::atomic<YClipboardBackend*> g_backend{nullptr};

// The message, translated, directly followed by the backend's text for its last failure.
[[noreturn]] void Fail(YClipboardBackend& backend, const char* text)
{
    YString message = YTranslate(YString(text), YString::Empty);
    // The backend's text is fetched before the throw. When the caller holds an OpenClipboard, the
    // backend is still open here and is closed during unwinding, after its error text was taken.
    YString detail = backend.GetLastErrorText();
    message.Append(detail.IsEmpty() ? YString(IoTexts::ClipboardNoErrorDescription) : detail);
    throw YException(YString::Empty, message, 0);
}

// Closes the backend on every way out of an operation that opened it.
class OpenClipboard
{
public:
    explicit OpenClipboard(YClipboardBackend& backend) noexcept : m_backend(backend) {}
    // The close is unconditional, so the guard may be created only after Open returned true. Made
    // after a refused Open, it would end the session of the other holder.
    ~OpenClipboard() { m_backend.Close(); }
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

private:
    YClipboardBackend& m_backend;
};

} // namespace

YInProcessClipboard& YClipboard::GetInProcessBackend() noexcept
{
    static YInProcessClipboard backend;
    return backend;
}

YClipboardBackend& YClipboard::GetBackend() noexcept
{
    // One load serves both the null test and the dereference, so a SetBackend on another thread
    // cannot slip in between them.
    YClipboardBackend* backend = g_backend.load();
    return backend != nullptr ? *backend : GetInProcessBackend();
}

YClipboardBackend* YClipboard::SetBackend(YClipboardBackend* backend) noexcept
{
    // The result is null when the in-process backend was in use; passing that null back later
    // restores it.
    return g_backend.exchange(backend);
}

uint32_t YClipboard::RegisterFormat(const YString& name)
{
    return GetBackend().RegisterFormat(name);
}

void YClipboard::SetData(uint32_t format, const YSharedByteBlock& block)
{
    YClipboardBackend& backend = GetBackend();
    // This returns before Open, so an empty block reports no failure even while another holder has
    // the clipboard open.
    if (block.GetSize() <= 0)
        return;
    // The clipboard keeps a copy of its own, as the system's global memory would.
    YSharedByteBlock copy;
    try {
        // The copy is made before Open: when memory runs out, the clipboard has been neither
        // opened nor changed.
        copy = YSharedByteBlock::FromBytes(block.GetData(), block.GetSize());
    } catch (const std::bad_alloc&) {
        Fail(backend, IoTexts::ClipboardMemoryError);
    }
    if (!backend.Open())
        Fail(backend, IoTexts::ClipboardOpenError);
    OpenClipboard open(backend);
    if (!backend.SetData(format, copy))
        Fail(backend, IoTexts::ClipboardAccessError);
}

void YClipboard::SetText(const YString& text)
{
    // The 0 character makes even an empty text two bytes long. SetData therefore does not skip it,
    // and setting an empty text replaces the old content.
    SetData(FormatUnicodeText, text.ToWideBuffer(true));
}

void YClipboard::SetStream(uint32_t format, YMemoryStream& stream)
{
    stream.Compact();
    SetData(format, stream.GetSharedBlock());
}

void YClipboard::GetData(uint32_t format, YSharedByteBlock& block)
{
    YClipboardBackend& backend = GetBackend();
    if (!backend.Open())
        Fail(backend, IoTexts::ClipboardAccessError);
    OpenClipboard open(backend);
    YSharedByteBlock data;
    if (!backend.GetData(format, data))
        Fail(backend, IoTexts::ClipboardNoData);
    try {
        // The caller's block is assigned last, so it keeps its former value when opening, reading
        // or copying fails.
        block = YSharedByteBlock::FromBytes(data.GetData(), data.GetSize());
    } catch (const std::bad_alloc&) {
        Fail(backend, IoTexts::ClipboardMemoryError);
    }
}

YString YClipboard::GetText()
{
    YSharedByteBlock block;
    try {
        GetData(FormatUnicodeText, block);
        // An odd last byte is dropped: 7 bytes give 3 units.
        const int32_t units = block.GetSize() / 2;
        std::u16string text(static_cast<size_t>(units), u'\0');
        if (units > 0)
            std::memcpy(text.data(), block.GetData(), static_cast<size_t>(units) * 2);
        // c_str() ends in a 0 of its own, so data without a terminator are kept whole and the
        // search cannot run past the end.
        text.resize(std::char_traits<char16_t>::length(text.c_str()));
        return YString::FromUtf16(text);
    } catch (const YException&) {
        // Only 8-bit text, or none: the second failure is the one reported.
    }
    // This opens the clipboard a second time, which works because the guard of the failed read
    // closed it while unwinding. An exception from here reaches the caller.
    GetData(FormatText, block);
    std::string text(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(block.GetSize()));
    return YString::FromAnsi(text.c_str());
}

void YClipboard::GetStream(uint32_t format, YMemoryStream& stream)
{
    YSharedByteBlock block;
    GetData(format, block);
    stream.SetSharedBlock(block);
}

void YClipboard::SetXml(uint32_t format, const YXmlItem& item)
{
    YMemoryStream stream;
    item.SaveToStream(stream, false, YString("utf-8"));
    SetStream(format, stream);
}

void YClipboard::GetXml(uint32_t format, YXmlItem& item)
{
    // Anything may be on the clipboard: a document has no size of its own, so the reply cap holds.
    YSharedByteBlock block;
    GetData(format, block);
    // The limit itself is allowed; one byte more is refused before the parser sees the data.
    if (block.GetSize() > YSettings::MaxReplyBodyBytes) {
        throw YException(
            YString::Empty,
            (YFormatter(YTranslate(IoTexts::ClipboardDocumentTooLarge)) << YSettings::MaxReplyBodyBytes)
                .ToString(),
            0);
    }
    YMemoryStream stream;
    stream.SetSharedBlock(block);
    // Bytes without any markup are no document either: the item must not pass for an empty one.
    if (!item.LoadFromStream(stream)) {
        throw YException(YString::Empty, YTranslate(XmlTexts::NoElements), 0);
    }
}
