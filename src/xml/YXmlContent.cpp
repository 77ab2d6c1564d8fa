// Byte content of an element: arbitrary bytes kept in the element's text as hexadecimal,
// optionally deflated with zlib first.
#include <cstring>

#include "core/YByteBlock.h"
#include "core/YException.h"
#include "io/YHexaStream.h"
#include "io/YMemoryStream.h"
#include "io/YZLibStream.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

// Keeps the bytes of a stream or buffer in an item's text as hexadecimal digits and reads them
// back. Plain content is converted directly; compressed content goes through zlib into a
// hexadecimal stream, and InflatingChain runs that path backwards. The text does not say which
// form it holds, so reading must use the flag it was written with.
constexpr int32_t HighestQuality = 100;

// Hexadecimal digits of 8-bit text read back as bytes, inflated.
class InflatingChain
{
public:
    explicit InflatingChain(const YString& text)
        : m_digits(text.ConvertToAnsi(false)), m_hex(&m_source), m_zlib(&m_hex, false, HighestQuality)
    {
        m_source.Attach(m_digits.GetData(), m_digits.GetSize());
    }

    YZLibStream& Stream() noexcept { return m_zlib; }

private:
    // The order of these members matters: each stream is built on the one above it, and
    // destruction runs from the bottom, so zlib goes while the streams beneath it still exist.
    YSharedByteBlock m_digits;
    YMemoryStream m_source;
    YHexaStream m_hex;
    YZLibStream m_zlib;
};

} // namespace

void YXmlItem::WriteContent(YStream& source, bool compress)
{
    source.Seek(0, YStream::FromStart);
    if (!compress) {
        text = source.ToHexText(false);
        return;
    }
    YMemoryStream digits;
    {
        // The inner scope ends both streams before the terminator is written. FromAnsi gets no
        // length, so the digits need that zero to mark their end.
        YHexaStream hex(&digits);
        YZLibStream zlib(&hex, true, HighestQuality);
        source.CopyTo(zlib);
        zlib.Finish();
    }
    const uint8_t terminator = 0;
    digits.Write(&terminator, 1);
    text = YString::FromAnsi(reinterpret_cast<const char*>(digits.GetSharedBlock().GetData()));
}

void YXmlItem::WriteContentFromBuffer(const void* bytes, int32_t count, bool compress)
{
    YMemoryStream source;
    source.Attach(bytes, count);
    WriteContent(source, compress);
}

void YXmlItem::ReadContent(YStream& target, bool compressed) const
{
    const int64_t start = target.GetPosition();
    if (compressed) {
        InflatingChain chain(text);
        chain.Stream().CopyTo(target);
    } else {
        target.WriteFromHexText(text);
    }
    target.Seek(start, YStream::FromStart);
}

void YXmlItem::ReadContentToBuffer(void* buffer, int32_t count, bool compressed) const
{
    if (count <= 0) {
        return;
    }
    if (compressed) {
        InflatingChain chain(text);
        uint8_t* out = static_cast<uint8_t*>(buffer);
        int32_t filled = 0;
        // One Read may give less than asked for. Data that ends early throws, with the buffer
        // already partly filled; data beyond count stays unread.
        while (filled < count) {
            const int32_t got = chain.Stream().Read(out + filled, count - filled);
            if (got <= 0) {
                throw YException(YString::Empty, YString(XmlTexts::ValueFormatIncorrect), 0);
            }
            filled += got;
        }
        return;
    }
    // Two digits per byte: a longer text is cut, a shorter one fills only the start.
    const int64_t wanted = 2 * static_cast<int64_t>(count);
    const YString digits = text.GetLength() > wanted ? text.Mid(0, static_cast<int32_t>(wanted)) : text;
    YMemoryStream bytes;
    bytes.WriteFromHexText(digits);
    // With count 4, a text of 6 digits gives 3 bytes and leaves the fourth byte of the buffer as
    // it was.
    const int64_t size = bytes.GetSize() < count ? bytes.GetSize() : count;
    if (size > 0) {
        std::memcpy(buffer, bytes.GetSharedBlock().GetData(), static_cast<size_t>(size));
    }
}
