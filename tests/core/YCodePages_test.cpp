// The code-page tables against the C library's iconv, byte by byte, with the places where our
// tables follow a different edition of a standard named one by one.
#include "core/YCodePages.h"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "core/YEncoding.h"

namespace {

// Decodes the bytes 0x80 to 0xFF of every table through our codecs and through iconv, and expects
// the same character unless the Differences list names the byte. IconvNames runs parallel to
// YCodePageTables, so one index picks both sides and a new table needs its name at the same place.
// A listed byte is checked on both sides, so an entry that stops being true fails as well. The
// other tests check the page names in that list and pin single table cells. U+FFFD, the
// replacement character, stands for a byte without a character on either side.
constexpr uint16_t Undefined = 0xFFFD;

// iconv's name of each entry's table, in table order.
const char* const IconvNames[YCodePageCount] = {
    "KOI8-R",       "KOI8-U",       "ISO-8859-2",   "ISO-8859-3",   "ISO-8859-4",   "ISO-8859-5",
    "ISO-8859-6",   "ISO-8859-7",   "ISO-8859-8",   "ISO-8859-9",   "ISO-8859-10",  "ISO-8859-13",
    "ISO-8859-14",  "ISO-8859-16",  "IBM850",       "IBM874",       "IBM866",       "WINDOWS-1250",
    "WINDOWS-1251", "WINDOWS-1252", "WINDOWS-1253", "WINDOWS-1254", "WINDOWS-1255", "WINDOWS-1256",
    "WINDOWS-1257", "WINDOWS-1258", "MACINTOSH",    "HP-ROMAN8",
};

// Bytes where our table differs from iconv's on purpose. iconv's character of byte b is
// theirs + (b - first).
struct Difference
{
    // Must equal the first name in our table, letter case included, because FindDifference
    // compares with strcmp; iconv's name for the page is not consulted.
    const char* page;
    uint8_t first;
    uint8_t last;
    // Holds for the whole range, while theirs climbs with the byte: for roman8 at 0x85 ours stays
    // Undefined and iconv's is 0x0080 + 5 = 0x0085.
    uint16_t ours;
    uint16_t theirs;
    const char* why;
};

const Difference Differences[] = {
    {"ISO-8859-7", 0xA4, 0xA4, Undefined, 0x20AC, "1987 edition: no euro sign"},
    {"ISO-8859-7", 0xA5, 0xA5, Undefined, 0x20AF, "1987 edition: no drachma sign"},
    {"ISO-8859-7", 0xAA, 0xAA, Undefined, 0x037A, "1987 edition: no ypogegrammeni"},
    {"ISO-8859-8", 0xAF, 0xAF, 0x203E, 0x00AF, "first edition: overline, not macron"},
    {"ISO-8859-8", 0xFD, 0xFD, Undefined, 0x200E, "first edition: no left-to-right mark"},
    {"ISO-8859-8", 0xFE, 0xFE, Undefined, 0x200F, "first edition: no right-to-left mark"},
    {"Apple Roman", 0xC6, 0xC6, 0x2206, 0x0394, "the vendor's table: increment, not Greek delta"},
    {"Apple Roman", 0xF0, 0xF0, 0xF8FF, 0xE01E, "the vendor's table: its logo in private use"},
    {"roman8", 0x80, 0x9F, Undefined, 0x0080, "no control characters in this page"},
};

// A null result means that the byte has to agree with iconv.
const Difference* FindDifference(const char* page, int byte)
{
    for (const Difference& d : Differences) {
        if (std::strcmp(d.page, page) == 0 && byte >= d.first && byte <= d.last) {
            return &d;
        }
    }
    return nullptr;
}

// iconv's character for one byte; Undefined when iconv refuses the byte.
uint16_t IconvDecode(const char* page, uint8_t byte)
{
    // Naming the byte order keeps iconv from writing a byte order mark, which would add two bytes
    // to the output.
    iconv_t cd = iconv_open("UTF-16LE", page);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        ADD_FAILURE() << "iconv does not know " << page;
        return 0;
    }
    char in[1] = {static_cast<char>(byte)};
    char out[16];
    char* inPtr = in;
    char* outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // Pages with combining marks may hold a character back until the end.
    if (result != static_cast<size_t>(-1)) {
        // Null input makes iconv write out what it holds back. This runs only after a successful
        // first call, or its result would overwrite the error that marks a refused byte.
        result = iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    }
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) {
        return Undefined;
    }
    // Counts the output of both calls, since outLeft carries over from the first to the second.
    const size_t produced = sizeof out - outLeft;
    if (produced != 2) {
        ADD_FAILURE() << page << " byte " << int(byte) << " gives " << produced << " bytes";
        return 0;
    }
    // The low byte comes first, so 0xAC, 0x20 gives 0x20AC. Without the casts to uint8_t a signed
    // char of 0xAC would extend its sign into the upper bits.
    return static_cast<uint16_t>(static_cast<uint8_t>(out[0]) | (static_cast<uint8_t>(out[1]) << 8));
}

} // namespace

TEST(YCodePages, EveryByteAgreesWithIconvExceptTheNamedDifferences)
{
    for (int entry = 0; entry < YCodePageCount; ++entry) {
        const YCodePageTable& table = YCodePageTables[entry];
        const YEncoding::Codec& codec = YEncoding::GetCodec(table.names[0]);
        for (int byte = 0x80; byte <= 0xFF; ++byte) {
            const uint8_t one = static_cast<uint8_t>(byte);
            const YString decoded = codec.Decode(YSharedByteBlock::FromBytes(&one, 1));
            // Stops the test on failure, because decoded[0] below needs a character; a byte
            // without a meaning must still decode to one, U+FFFD.
            ASSERT_EQ(decoded.GetLength(), 1);
            const uint16_t ours = decoded[0];
            const uint16_t theirs = IconvDecode(IconvNames[entry], one);
            if (const Difference* d = FindDifference(table.names[0], byte)) {
                EXPECT_EQ(ours, d->ours) << table.names[0] << " byte " << byte << ": " << d->why;
                EXPECT_EQ(theirs, d->theirs + (byte - d->first)) << table.names[0] << " byte " << byte;
            } else {
                EXPECT_EQ(ours, theirs) << table.names[0] << " byte " << byte;
            }
        }
    }
}

TEST(YCodePages, EveryDifferenceNamesAPage)
{
    for (const Difference& d : Differences) {
        // A misspelled page would never match in FindDifference, and its entry would go unused.
        EXPECT_EQ(YEncoding::GetCodec(d.page).Name(), YString(d.page));
    }
}

TEST(YCodePages, TablesHoldTheirDocumentedFacts)
{
    struct Fact
    {
        const char* page;
        uint8_t byte;
        uint16_t character;
    };
    // The ISO-8859-1 row expects U+0178, the windows-1252 character for 0x9F, and not a control
    // character.
    const Fact facts[] = {
        {"KOI8-R", 0x80, 0x2500},     {"IBM874", 0x80, 0x20AC},       {"Apple Roman", 0xDB, 0x20AC},
        {"roman8", 0xA0, 0x00A0},     {"windows-1252", 0x80, 0x20AC}, {"windows-1252", 0x81, Undefined},
        {"ISO-8859-1", 0x9F, 0x0178}, {"KOI8-U", 0xAE, 0x255D},       {"windows-1255", 0xCA, Undefined},
    };
    for (const Fact& f : facts) {
        // The cast is not checked at run time, so a page may be listed here only if its codec is a
        // TableCodec.
        const auto& codec = static_cast<const YEncoding::TableCodec&>(YEncoding::GetCodec(f.page));
        // The table starts at byte 0x80, so 0xDB is found at index 0x5B.
        EXPECT_EQ(codec.GetTable().characters[f.byte - 0x80], f.character)
            << f.page << " byte " << int(f.byte);
    }
    EXPECT_STREQ(YCodePageTables[0].names[0], "KOI8-R");
    EXPECT_STREQ(YCodePageTables[YCodePageCount - 1].names[1], "hp-roman8");
}
