// The payload trailer: finding the payload at the end of a program file, the window over it,
// and the executable part without payload and trailer.
#include <elf.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "ContainerTestSupport.h"
#include "StreamTestSupport.h"
#include "io/IoTexts.h"
#include "io/YSfx.h"

namespace {

using containertest::AppendLittle;
using containertest::ReadAll;
using containertest::WithTrailer;
using streamtest::Bytes;
using streamtest::BytesOf;
using streamtest::ExpectYException;
using streamtest::Fill;

// Writes small program files to a temporary folder and checks how YSfx opens them: whether a
// payload is found, which bytes its window yields and what OpenExecutablePart returns. A payload
// counts only when the file ends with a trailer, the magic YSFXYSFX followed by an 8-byte
// little-endian size. The loops write, open and check one table entry at a time under one path.
// Three failures are kept apart: an exception from the constructor, a window that is not open, and
// IsDamaged for an ELF file without a trailer whose length does not match its headers.
struct TrailerCase
{
    const char* label;
    Bytes file;
    bool hasPayload;
    Bytes payload;
    Bytes executable;
};

TEST(YSfx, FindsThePayloadAndTheExecutablePart)
{
    const Bytes program = streamtest::Pattern(5000);
    const Bytes payload = streamtest::Pattern(12345);
    // Magic plus an 8-byte size of 0 makes the shortest file that opens: 16 bytes, with both
    // payload and program empty.
    Bytes magicAlone = BytesOf("YSFXYSFX");
    AppendLittle(magicAlone, 0, 8);
    Bytes trailerThenByte = WithTrailer(program, payload);
    // One byte behind the trailer moves the magic off its place 16 bytes before the end, so no
    // payload may be found and the whole file counts as executable.
    trailerThenByte.push_back('!');
    const TrailerCase cases[] = {
        {"no magic", program, false, {}, program},
        {"trailer not at the very end", trailerThenByte, false, {}, trailerThenByte},
        {"zero-length payload", WithTrailer(program, {}), true, {}, program},
        {"payload", WithTrailer(program, payload), true, payload, program},
        {"nothing but the trailer", magicAlone, true, {}, {}},
        {"empty program", WithTrailer({}, payload), true, payload, {}},
    };
    streamtest::TempFolder folder;
    for (const TrailerCase& test : cases) {
        const bool hasPayload = test.hasPayload;
        const std::string path = folder.Path("program");
        // The path is reused, so each write has to replace the longer file of an earlier case;
        // leftover bytes would hide the new trailer.
        streamtest::WriteFile(path, test.file);

        YSfx sfx(YString::FromUtf8(path));
        EXPECT_EQ(sfx.IsOpen(), hasPayload) << test.label;
        if (hasPayload) {
            EXPECT_EQ(sfx.GetSize(), static_cast<int64_t>(test.payload.size())) << test.label;
            EXPECT_EQ(sfx.IsEnd(), test.payload.empty()) << test.label;
            EXPECT_EQ(ReadAll(sfx, 1000), test.payload) << test.label;
            EXPECT_TRUE(sfx.IsEnd()) << test.label;
            uint8_t more[8];
            EXPECT_EQ(sfx.Read(more, 8), 0) << test.label;
            sfx.Seek(0, YStream::FromStart); // the window is seekable
            EXPECT_EQ(sfx.GetPosition(), 0) << test.label;
        }
        // Opened after the payload was read and rewound, and also when there is none: its content
        // must not depend on where the payload window stands.
        std::unique_ptr<YStream> executable = sfx.OpenExecutablePart();
        EXPECT_EQ(ReadAll(*executable, 777), test.executable) << test.label;
    }
}

TEST(YSfx, ExecutablePartIsReadFromStartToEnd)
{
    streamtest::TempFolder folder;
    const std::string path = folder.Path("program");
    streamtest::WriteFile(path, WithTrailer(streamtest::Pattern(300), streamtest::Pattern(50)));
    YSfx sfx(YString::FromUtf8(path));
    std::unique_ptr<YStream> executable = sfx.OpenExecutablePart();
    ExpectYException([&] { executable->Seek(10, YStream::FromStart); }, IoTexts::WindowSeekForbidden, 256,
                     "seek in the executable part");
    // One byte would fit the 300-byte window, so the refusal is about the read-only file, not the
    // range.
    ExpectYException([&] { executable->Write("x", 1); }, Fill(IoTexts::FileWriteError, path), 256,
                     "write to a file opened for reading");

    // A copy of the executable part is a program without payload.
    const std::string copyPath = folder.Path("copy");
    // Yields all 300 bytes only if the refused seek and write above left the position at 0.
    streamtest::WriteFile(copyPath, ReadAll(*executable));
    YSfx copy(YString::FromUtf8(copyPath));
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_EQ(streamtest::ReadFile(copyPath), streamtest::Pattern(300));
}

TEST(YSfx, DamagedAndMissingFiles)
{
    streamtest::TempFolder folder;
    Bytes tooLarge = BytesOf("programYSFXYSFX");
    AppendLittle(tooLarge, 8, 8); // the file holds 7 bytes before the trailer
    Bytes huge = BytesOf("YSFXYSFX");
    // The size is 2^64-1, which is -1 as a signed 64-bit number; a signed comparison alone would
    // accept it as smaller than the file.
    AppendLittle(huge, ~uint64_t(0), 8);
    struct Case
    {
        const char* label;
        Bytes file;
        std::string message;
        int32_t code;
    };
    const Case cases[] = {
        {"shorter than a trailer", BytesOf("YSFXYSFX"), IoTexts::FileSeekError, 256},
        {"payload larger than the file", tooLarge, IoTexts::FileSeekError, 256},
        {"payload size near 2^64", huge, IoTexts::FileSeekError, 256},
    };
    for (const Case& test : cases) {
        const std::string path = folder.Path("program");
        streamtest::WriteFile(path, test.file);
        ExpectYException([&] { YSfx sfx(YString::FromUtf8(path)); }, test.message, test.code, test.label);
    }
    const std::string missing = folder.Path("missing");
    ExpectYException([&] { YSfx sfx(YString::FromUtf8(missing)); },
                     Fill(IoTexts::FileCouldNotBeOpen, missing), 257, "missing program");
}

// A small 64-bit ELF image: header, one segment over the first bytes, a section of data, a
// section that takes no room in the file, and the section header table last.
Bytes ElfImage()
{
    Elf64_Ehdr header{};
    std::memcpy(header.e_ident, ELFMAG, SELFMAG);
    header.e_ident[EI_CLASS] = ELFCLASS64;
    header.e_ident[EI_DATA] = ELFDATA2LSB;
    header.e_phoff = sizeof(Elf64_Ehdr);
    header.e_phentsize = sizeof(Elf64_Phdr);
    header.e_phnum = 1;
    const uint64_t data = sizeof(Elf64_Ehdr) + sizeof(Elf64_Phdr);
    // With a 64-byte header and a 56-byte segment entry, data starts at 120, and its 100 bytes put
    // the table at 220.
    header.e_shoff = data + 100;
    header.e_shentsize = sizeof(Elf64_Shdr);
    header.e_shnum = 3;
    Elf64_Phdr segment{};
    segment.p_filesz = data;
    Elf64_Shdr sections[3]{};
    sections[1].sh_type = SHT_PROGBITS;
    sections[1].sh_offset = data;
    sections[1].sh_size = 100;
    sections[2].sh_type = SHT_NOBITS;
    sections[2].sh_offset = data + 100;
    // Counted as file bytes, these 10000 would put the image's end at 10220 instead of 412, and
    // the intact image would look cut short.
    sections[2].sh_size = 10000;
    Bytes image(reinterpret_cast<const uint8_t*>(&header), reinterpret_cast<const uint8_t*>(&header + 1));
    image.insert(image.end(), reinterpret_cast<const uint8_t*>(&segment),
                 reinterpret_cast<const uint8_t*>(&segment + 1));
    const Bytes bytes = streamtest::Pattern(100);
    image.insert(image.end(), bytes.begin(), bytes.end());
    // Three entries of 64 bytes from offset 220 end the image at 412, the length its headers
    // imply.
    image.insert(image.end(), reinterpret_cast<const uint8_t*>(sections),
                 reinterpret_cast<const uint8_t*>(sections + 3));
    return image;
}

// Damage shows when the length differs from the 412 bytes the headers describe and no trailer
// explains it. The packed file has 928 bytes; cut by 100 it has 828, still past 412 but without a
// trailer at its end. Content that is not ELF gives no length to compare, so it passes as a plain
// program even with junk behind it.
TEST(YSfx, WithoutATrailerOnlyTheImageAsBuiltIsAPlainProgram)
{
    const Bytes image = ElfImage();
    const Bytes payload = streamtest::Pattern(500);
    const auto joined = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const Bytes packed = WithTrailer(image, payload);
    struct Case
    {
        const char* label;
        Bytes file;
        bool hasPayload;
        bool damaged;
    };
    const Case cases[] = {
        {"the image as built", image, false, false},
        {"a packed installer", packed, true, false},
        {"a packed installer cut short", Bytes(packed.begin(), packed.end() - 100), false, true},
        {"a packed installer with bytes appended", joined(packed, BytesOf("junk")), false, true},
        {"the image with bytes appended", joined(image, BytesOf("junk")), false, true},
        {"the image cut short", Bytes(image.begin(), image.end() - 10), false, true},
        {"no ELF image", joined(streamtest::Pattern(5000), BytesOf("junk")), false, false},
    };
    streamtest::TempFolder folder;
    for (const Case& test : cases) {
        const std::string path = folder.Path("program");
        streamtest::WriteFile(path, test.file);
        YSfx sfx(YString::FromUtf8(path));
        EXPECT_EQ(sfx.IsOpen(), test.hasPayload) << test.label;
        EXPECT_EQ(sfx.IsDamaged(), test.damaged) << test.label;
    }
}

} // namespace
