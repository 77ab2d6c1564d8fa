// Fuzz target: every codec both ways over arbitrary bytes, and the system's UTF-8 form of names.
// The first byte chooses the codec; the rest is decoded, encoded again and read line by line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/YByteBlock.h"
#include "core/YCodePages.h"
#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YString.h"
#include "io/YMemoryStream.h"
#include "io/YTextReader.h"

namespace {

// The encoding name of a choice: the 8-bit codec (empty name), UTF-8, UTF-16, the code pages.
YString EncodingOf(uint8_t choice)
{
    const int index = choice % (YCodePageCount + 3);
    if (index < 3)
        return YString(index == 0 ? "" : index == 1 ? "utf-8" : "utf-16");
    return YString(YCodePageTables[index - 3].names[0]);
}

void Require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0 || size > 1 << 16)
        return 0;
    const YString encoding = EncodingOf(data[0]);
    const YEncoding::Codec& codec = YEncoding::GetCodec(encoding);
    const std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    // Names from the system go back to it byte for byte.
    Require(YString::FromUtf8(bytes).ToStdUtf8() == bytes);

    // Decoding is stable: what a decoded text encodes to decodes to the same text, except for
    // what the UTF-8 codec cannot carry (lone surrogates become U+FFFD).
    const YSharedByteBlock block =
        YSharedByteBlock::FromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
    const YString text = codec.Decode(block);
    const YString again = codec.Decode(codec.Encode(text, true));
    if (!(encoding == "utf-8"))
        Require(again == text);
    Require(codec.Decode(codec.Encode(again, false)) == again);

    // The bytes as UTF-16 units: the UTF-8 codec keeps every character after a bad one.
    std::u16string units(bytes.size() / 2, u'\0');
    for (size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                         static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
    const YString wide = YString::FromUtf16(units);
    const YSharedByteBlock utf8 = wide.ToUtf8(false);
    Require(std::string(reinterpret_cast<const char*>(utf8.GetData()), static_cast<size_t>(utf8.GetSize())) ==
            wide.ToDisplayUtf8());

    // Line by line through a small buffer.
    YMemoryStream stream;
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
    try {
        YTextReader reader(stream, encoding, data[0] % 7);
        YString line;
        for (int lines = 0; reader.ReadLine(line) && lines < 100000; ++lines) {
        }
    } catch (const YException&) {
        // A UTF-16 stream without its mark is refused.
    }
    return 0;
}
