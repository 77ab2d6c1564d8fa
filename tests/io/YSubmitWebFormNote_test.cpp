// The feedback note against a loopback form: its fields and digest, what counts as accepted, and
// the check value of the year.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/YDateTime.h"
#include "core/YSettings.h"
#include "io/IoTexts.h"
#include "io/YSubmitWebFormNote.h"
#include "support/LoopbackHttpServer.h"
#include "support/PostedForm.h"

namespace {

using loopback::HttpServer;
using streamtest::ExpectYException;
using streamtest::Fill;

using postedform::Fields;
using postedform::PostedFields;

// The reply is an empty 200 in each case, so the call returns without throwing and the request the
// server recorded is what gets checked.
TEST(YSubmitWebFormNote, PostsTheFieldsWithTheirDigest)
{
    struct Case
    {
        const char* label;
        const char* check;
        const char* subject;
        const char* email;
        const char* attachmentName;
        bool hexadecimal;
        Fields expected; // the hash last among the first four
    };
    // The first two cases differ only in the check value and expect different hashes, so the check
    // value must enter the digest. The last two differ only in the hexadecimal flag and share one
    // hash: the flag picks the name of the attachment field and leaves the digest alone.
    const Case cases[] = {
        {"plain note",
         "16028056",
         "UNINSTALLATION - Too slow",
         "",
         "",
         false,
         {{"email", ""},
          {"text", "a&b=c d\n\xC3\xA9"},
          {"subject", "UNINSTALLATION - Too slow"},
          {"hash", "F278F49847FA2ACE65040DDEF5E49EEB"}}},
        {"another year",
         "16035975",
         "UNINSTALLATION - Too slow",
         "",
         "",
         false,
         {{"email", ""},
          {"text", "a&b=c d\n\xC3\xA9"},
          {"subject", "UNINSTALLATION - Too slow"},
          {"hash", "BADE88E3A41088848CF6658BCD293862"}}},
        {"e-mail and hexadecimal attachment",
         "123",
         "UNINSTALLATION - x",
         "me@example.org",
         "log.txt",
         true,
         {{"email", "me@example.org"},
          {"text", "a&b=c d\n\xC3\xA9"},
          {"subject", "UNINSTALLATION - x"},
          {"hash", "A61EDDD5C5E0806004EC077EC198AE37"},
          {"attachementname", "log.txt"},
          {"attachementhex", "0A1B"}}},
        {"plain attachment",
         "123",
         "UNINSTALLATION - x",
         "me@example.org",
         "log.txt",
         false,
         {{"email", "me@example.org"},
          {"text", "a&b=c d\n\xC3\xA9"},
          {"subject", "UNINSTALLATION - x"},
          {"hash", "A61EDDD5C5E0806004EC077EC198AE37"},
          {"attachementname", "log.txt"},
          {"attachement", "0A1B"}}},
    };
    HttpServer server(loopback::Always({"HTTP/1.0 200 OK\n\n"}));
    // Counts the requests already looked at. One server serves all the cases, so the note of case
    // n must be request n, which holds only while each note causes a single request.
    size_t index = 0;
    for (const Case& c : cases) {
        // The text holds an ampersand, an equals sign, a space, a line feed and a two-byte UTF-8
        // character, which would break the form or change in it if they were posted unescaped.
        YSubmitWebFormNote(YString::FromUtf8(server.Url("/submitnoteprog.php")), c.subject, c.check,
                           YString::FromUtf8("a&b=c d\n\xC3\xA9"), c.email, c.attachmentName, "0A1B",
                           c.hexadecimal);
        // Stops the test when the request never arrives, as the next line would otherwise index
        // past the end of the recorded requests.
        ASSERT_TRUE(server.WaitForRequests(index + 1)) << c.label;
        const std::string request = server.Requests()[index++];
        // The request line is compared up to its line feed, so a carriage return left before it
        // would fail the check.
        EXPECT_EQ(request.substr(0, request.find('\n')), "POST /submitnoteprog.php HTTP/1.0") << c.label;
        EXPECT_EQ(PostedFields(request), c.expected) << c.label;
    }
}

TEST(YSubmitWebFormNote, OnlyAnEmptySuccessfulReplyAccepts)
{
    struct Case
    {
        const char* label;
        std::vector<loopback::Reply> replies;
        std::string message; // empty: accepted
        int32_t code;
    };
    // A reply with a body is a refusal whatever its status: the body itself becomes the message,
    // with code 0, as for both the 200 and the 404 here. Without a body only 200 accepts; another
    // status goes into the NoteNotAccepted text with code 513. A redirect counts by the reply it
    // finally leads to.
    const Case cases[] = {
        {"empty 200", {{"HTTP/1.0 200 OK\n\n"}}, "", 0},
        {"redirect, then empty 200",
         {{"HTTP/1.0 302 Found\nLocation: /moved\n\n"}, {"HTTP/1.0 200 OK\n\n"}},
         "",
         0},
        {"complaint", {{"HTTP/1.0 200 OK\n\nInvalid note"}}, "Invalid note", 0},
        {"error page", {{"HTTP/1.0 404 Not Found\n\n<p>gone</p>"}}, "<p>gone</p>", 0},
        {"empty error", {{"HTTP/1.0 500 Oops\n\n"}}, Fill(IoTexts::NoteNotAccepted, "500"), 513},
        {"redirects beyond the budget",
         {{"HTTP/1.0 302 Found\nLocation: /moved\n\n"}},
         Fill(IoTexts::NoteNotAccepted, "302"),
         513},
    };
    for (const Case& c : cases) {
        // A new server for each case, so that its replies start from the first one again.
        HttpServer server(loopback::InOrder(c.replies));
        auto send = [&] {
            YSubmitWebFormNote(YString::FromUtf8(server.Url("/submitnoteprog.php")), "UNINSTALLATION - s",
                               "1", "t", "", "", "", false);
        };
        if (c.message.empty())
            EXPECT_NO_THROW(send()) << c.label;
        else
            ExpectYException(send, c.message, c.code, c.label);
    }
}

TEST(YSubmitWebFormNote, RefusesOtherSchemes)
{
    // No server is started for this test. The refusal carries the whole address in its message and
    // code 512, rather than the 513 of a note that was not accepted.
    ExpectYException([] { YSubmitWebFormNote("https://127.0.0.1:1/n", "s", "1", "t", "", "", "", false); },
                     Fill(IoTexts::UnsupportedScheme, "https://127.0.0.1:1/n"), 512, "https");
}

TEST(YSubmitWebFormNote, CheckValueIsTheYearTimesTheMultiplier)
{
    for (int32_t year : {2024, 2032, 9999}) {
        // Multiplied as unsigned, because a signed product beyond 32 bits would be undefined
        // behaviour; the unsigned one wraps, and the cast back gives the signed number that is
        // printed.
        const int32_t product = static_cast<int32_t>(static_cast<uint32_t>(year) *
                                                     static_cast<uint32_t>(YSettings::NoteCheckMultiplier));
        EXPECT_EQ(YMakeNoteCheckValue(year).ToStdUtf8(), std::to_string(product)) << year;
    }
    // The year is the one of the UTC clock.
    YDateTime local;
    // The two clocks are set a year apart, as around New Year, so reading the local one would give
    // the value of 2031 and fail.
    local.year = 2031;
    YDateTime utc;
    utc.year = 2032;
    const YFixedClock clock(local, utc);
    const YScopedClock scoped(clock);
    EXPECT_EQ(YMakeNoteCheckValue().ToStdUtf8(), YMakeNoteCheckValue(2032).ToStdUtf8());
    // Shows that the check above can fail at all: equal values for both years would let it pass
    // with either clock.
    EXPECT_NE(YMakeNoteCheckValue(2031).ToStdUtf8(), YMakeNoteCheckValue(2032).ToStdUtf8());
}

} // namespace
