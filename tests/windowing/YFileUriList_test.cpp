// The names of local files in the lists other programs hand over when they drop files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "windowing/YFileUriList.h"

namespace {

// Every case hands over a whole list and expects the file names that survive, in list order. An
// address that can't be used costs just its own line: in the broken escape case the first two
// addresses vanish and /ok! still comes through.
TEST(FileUriListTest, LocalFileAddressesAreDecodedWholeAndEverythingElseIsLeftOut)
{
    // With 5000 letters the path is longer than the 4096 bytes of Linux's PATH_MAX, so a path
    // buffer of that size would show up as a cut name.
    const std::string longName(5000, 'n');
    struct Case
    {
        const char* name;
        std::string list;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"blanks and letters beyond ASCII, lines ended by CR LF",
         "file:///home/ann/My%20Files/%C3%A9t%C3%A9.txt\r\nfile:///tmp/a%20b\r\n",
         {"/home/ann/My Files/\xC3\xA9t\xC3\xA9.txt", "/tmp/a b"}},
        {"this computer by name or as localhost, in any case",
         "file://LocalHost/x\r\nfile://Box/y\r\nfile://box.example/z\r\n",
         {"/x", "/y"}},
        {"no authority at all", "file:/d\n", {"/d"}},
        {"the scheme in capitals", "FILE:///e\r\n", {"/e"}},
        {"comments and empty lines are skipped",
         "# dragged from a file manager\r\n\r\nfile:///c\r\n",
         {"/c"}},
        {"the last line without its end", "file:///i", {"/i"}},
        {"a long name is never cut", "file:///" + longName, {"/" + longName}},
        {"escapes in either case", "file:///%c3%A9", {"/\xC3\xA9"}},
        {"another scheme is left out",
         "http://example.invalid/a\r\nsmb://host/b\r\nfile:///kept\r\n",
         {"/kept"}},
        {"another host is left out", "file://elsewhere/home/ann/f\r\n", {}},
        {"a broken escape is left out", "file:///e%2\r\nfile:///e%zz\r\nfile:///ok%21\r\n", {"/ok!"}},
        {"a control character is left out",
         "file:///line%0Abreak\r\nfile:///nul%00\r\nfile:///del%7F\r\nfile:///c1%C2%85\r\n",
         {}},
        {"a query or fragment is left out", "file:///h?x=1\r\nfile:///h#top\r\n", {}},
        {"a name that is not absolute is left out", "file://localhost\r\nfile:relative\r\n", {}},
        {"a byte that is no UTF-8 goes back to the system as it came", "file:///g%FF", {"/g\xFF"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const YString& name : YFileNamesOfUriList(c.list, "box")) {
            // The comparison is made on bytes, so %FF has to come back as the single byte 0xFF and
            // not as a replacement character.
            names.push_back(name.ToStdUtf8());
        }
        EXPECT_EQ(names, c.expected) << c.name;
    }
}

} // namespace
