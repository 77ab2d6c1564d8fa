// The codec lookup, the codec base, and the 8-bit and UTF-16 codecs.
#include "core/YEncoding.h"

#include <cstring>
#include <utility>

#include "core/CoreTexts.h"
#include "core/YCodePages.h"
#include "core/YCodecSupport.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YList.h"

using namespace YCodecSupport;

namespace YEncoding {

namespace {

constinit const ASCIICodec gASCIICodec;
constinit const UTF8Codec gUTF8Codec;
constinit const UTF16Codec gUTF16Codec;

template <size_t... I> struct TableCodecs
{
    TableCodec codecs[sizeof...(I)];
    constexpr TableCodecs() : codecs{TableCodec(YCodePageTables[I])...} {}
};

template <size_t... I> constexpr auto MakeTableCodecs(std::index_sequence<I...>)
{
    return TableCodecs<I...>();
}

// One codec per code-page entry, in table order.
constinit const auto gTableCodecs = MakeTableCodecs(std::make_index_sequence<YCodePageCount>());

// Every name of every entry, with the entry's index; built on the first lookup of a code page.
struct NameIndex
{
    NameIndex()
    {
        for (int32_t entry = 0; entry < YCodePageCount; ++entry) {
            for (const char* name : YCodePageTables[entry].names) {
                if (name != nullptr) {
                    hash.Insert(YStringAndValue{YString(name), entry});
                }
            }
        }
    }

    YStringHash hash;
};

const YStringHash& GetNameIndex()
{
    static const NameIndex index;
    return index.hash;
}

} // namespace

// Lookup.

const Codec& GetCodec(const YString& name)
{
    if (name.IsEmpty()) {
        return gASCIICodec;
    }
    if (name.EqualsNoCase("utf8") || name.EqualsNoCase("utf-8")) {
        return gUTF8Codec;
    }
    if (name.EqualsNoCase("utf16") || name.EqualsNoCase("utf-16")) {
        return gUTF16Codec;
    }
    if (const YStringAndValue* found = GetNameIndex().Find(name)) {
        return gTableCodecs.codecs[found->value];
    }
    throw YException(YString(), (YFormatter(CoreTexts::NoCodecFound) << name).ToString(), 0);
}

const ASCIICodec& GetASCIICodec() noexcept
{
    return gASCIICodec;
}

const UTF8Codec& GetUTF8Codec() noexcept
{
    return gUTF8Codec;
}

const UTF16Codec& GetUTF16Codec() noexcept
{
    return gUTF16Codec;
}

// The codec base.

void Codec::ReadHeader(YStream&) const {}

void Codec::WriteHeader(YStream&) const {}

void Codec::WriteLine(BufferedOutput& output, const YString& text) const
{
    // The line feed goes through the encoder with the text: a lone high surrogate swallows it.
    YString line(text);
    line.AppendLineFeed();
    Write(output, line);
}

// 8-bit text.

YString ASCIICodec::Name() const
{
    return "ascii";
}

YString ASCIICodec::Decode(const YSharedByteBlock& bytes) const
{
    YString text;
    text.AssignBytes(bytes);
    return text;
}

YSharedByteBlock ASCIICodec::Encode(const YString& text, bool terminated) const
{
    return text.ConvertToAnsi(terminated);
}

bool ASCIICodec::ReadLine(BufferedInput& input, YString& line) const
{
    return ReadLineBytes(input, line, [](uint8_t byte, LineCollector& collector) {
        return collector.Put(static_cast<YChar>(static_cast<int16_t>(static_cast<int8_t>(byte))));
    });
}

void ASCIICodec::Write(BufferedOutput& output, const YString& text) const
{
    WithUnits(text, [&](const auto* units, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            PutByte(output, static_cast<uint8_t>(Unit(units, i) & 0xFF));
        }
    });
}

// UTF-16 little-endian.

YString UTF16Codec::Name() const
{
    return "utf16";
}

YString UTF16Codec::Decode(const YSharedByteBlock& bytes) const
{
    YString text;
    text.AssignUtf16Block(bytes);
    return text;
}

YSharedByteBlock UTF16Codec::Encode(const YString& text, bool terminated) const
{
    // A copy of the units, never a block that borrows the string: the caller's text may be a
    // temporary that is gone before the bytes are used.
    if (text.IsLiteral()) {
        return text.ConvertToWide(terminated);
    }
    const int32_t count = text.GetLength() + (terminated ? 1 : 0);
    return YSharedByteBlock::FromBytes(text.GetUtf16Text(), 2 * count);
}

bool UTF16Codec::ReadLine(BufferedInput& input, YString& line) const
{
    line.Clear();
    LineCollector collector(line);
    try {
        for (;;) {
            input.Compact(2);
            const uint8_t* pair = input.buffer + input.position;
            input.position += 2;
            if (collector.Put(static_cast<YChar>(pair[0] | (pair[1] << 8)))) {
                collector.Finish();
                return true;
            }
        }
    } catch (const YException&) {
        collector.Finish();
        return !line.IsEmpty();
    }
}

void UTF16Codec::Write(BufferedOutput& output, const YString& text) const
{
    WithUnits(text, [&](const auto* units, int32_t length) {
        for (int32_t i = 0; i < length; ++i) {
            // Both bytes of a unit go into the same buffer load.
            if (output.count >= output.capacity - 1 && output.count > 0) {
                output.FlushBuffer();
            }
            const YChar unit = Unit(units, i);
            output.buffer[output.count++] = static_cast<uint8_t>(unit & 0xFF);
            output.buffer[output.count++] = static_cast<uint8_t>(unit >> 8);
        }
    });
}

} // namespace YEncoding
