// The HTTP/1.0 client against a loopback server: request bytes, reply parsing, redirects, caps,
// refusals and time-outs.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StreamTestSupport.h"
#include "core/YSettings.h"
#include "io/IoTexts.h"
#include "io/YHTTPStream.h"
#include "support/LoopbackHttpServer.h"

namespace {

using loopback::HttpServer;
using loopback::Reply;
using streamtest::ExpectYException;
using streamtest::Fill;

// The plain quoted literals passed to OpenGet and YStringPair convert by themselves; this is for
// text put together at run time, such as a URL that holds the server's port.
YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

// Lines end in a bare line feed, and the length is counted from the body, so the two cannot
// disagree. Ok("") declares a length of 0.
std::string Ok(const std::string& body)
{
    return "HTTP/1.0 200 OK\nContent-Length: " + std::to_string(body.size()) + "\n\n" + body;
}

// There is neither a body nor a Content-Length here, so a redirect that is not followed leaves
// GetSize() at 0. The location goes in as given: a test may pass a relative reference, another
// server's URL or a scheme that is not followed.
std::string Redirect(const std::string& location, int status = 302)
{
    return "HTTP/1.0 " + std::to_string(status) + " Moved\nLocation: " + location + "\n\n";
}

// Without a line feed find() gives npos, and substr then returns the whole request.
std::string FirstLine(const std::string& request)
{
    return request.substr(0, request.find('\n'));
}

// The port is part of the expected line, which lets a test tell two servers on the same loopback
// address apart.
std::string HostLine(const HttpServer& server)
{
    return "Host: " + server.HostPort() + "\n";
}

// The whole body as bytes, read in the pieces a caller would use.
std::string ReadBody(YHTTPStream& http)
{
    std::string body;
    char buffer[4096];
    for (;;) {
        // A body whose length is a multiple of 4096 takes one more call, which brings nothing and
        // ends the loop.
        const int32_t count = http.Read(buffer, sizeof buffer);
        // The end of the data comes as -1, which as a size_t would be a huge length to append.
        if (count > 0)
            body.append(buffer, static_cast<size_t>(count));
        // The cast keeps the comparison signed. Against the unsigned sizeof, -1 would turn into
        // the largest value, never be less, and the loop would not end.
        if (count < static_cast<int32_t>(sizeof buffer))
            return body;
    }
}

// The scheme is dropped whatever it is, and an absent path becomes "/". A port that is absent,
// empty ("h:") or 0 comes out as 80.
TEST(YHTTPStream, SplitUrlTakesHostPathAndPort)
{
    struct Case
    {
        const char* url;
        const char* host;
        const char* path;
        uint16_t port;
    };
    const Case cases[] = {
        {"http://10.0.0.5:8080/a/b?x=1", "10.0.0.5", "/a/b?x=1", 8080},
        {"10.0.0.5:8080/a/b?x=1", "10.0.0.5", "/a/b?x=1", 8080},
        {"ftp://example.org", "example.org", "/", 80},
        {"example.org:0/x", "example.org", "/x", 80},
        {"http://h:/y/", "h", "/y/", 80},
        {"http://mirror.example/dl/", "mirror.example", "/dl/", 80},
    };
    for (const Case& c : cases) {
        YString host;
        YString path;
        // Starting from 0 shows that the 80 of the URLs without a port is set by YSplitUrl and is
        // not a leftover.
        uint16_t port = 0;
        YSplitUrl(c.url, host, path, port);
        EXPECT_EQ(host.ToStdUtf8(), c.host) << c.url;
        EXPECT_EQ(path.ToStdUtf8(), c.path) << c.url;
        EXPECT_EQ(port, c.port) << c.url;
    }
}

// The two escapes differ in what they leave alone. A path keeps its delimiters, and also "%", so
// text that is already escaped is not escaped twice. A form value keeps only the letters and
// digits of these cases, since a bare "&" or "=" would split the fields.
TEST(YHTTPStream, EscapesPathsAndFormValues)
{
    struct Case
    {
        std::u16string text;
        const char* path;
        const char* formValue;
    };
    // Each character here gives at most one escaped byte: U+20AC comes out as %AC, its low eight
    // bits. DEL (0x7F) passes through a path unchanged and is escaped in a form value.
    const Case cases[] = {
        {u"/a b/c", "/a%20b/c", "%2Fa%20b%2Fc"},
        {u"%?&#+=", "%?&#+=", "%25%3F%26%23%2B%3D"},
        {u"AZaz09-_.~", "AZaz09-_.~", "AZaz09%2D%5F%2E%7E"},
        {u"\x01\t\x7F", "%01%09\x7F", "%01%09%7F"},
        {u"\u00E9\u20AC", "%E9%AC", "%E9%AC"},
        {u"", "", ""},
    };
    for (const Case& c : cases) {
        const YString text = YString::FromUtf16(c.text);
        EXPECT_EQ(YHTTPStream::EscapePath(text).ToStdUtf8(), c.path) << c.path;
        EXPECT_EQ(YHTTPStream::EncodeFormValue(text).ToStdUtf8(), c.formValue) << c.path;
    }
}

// A query that is already part of a URL is sent as it stands, "x=1&y", while the fields of a list
// have keys and values encoded before "=" and "&" join them: "a b" with "a b&d" becomes
// a%20b=a%20b%26d.
TEST(YHTTPStream, GetRequestsCarryEscapedPathAndEncodedQuery)
{
    HttpServer server(loopback::Always({Ok("")}));
    YList<YStringPair> fields;
    fields.Add(YStringPair{"a b", "a b&d"});
    fields.Add(YStringPair{"n", "x=y"});
    struct Case
    {
        const char* label;
        std::function<void(YHTTPStream&)> open;
        std::string requestLine;
    };
    // The lambdas hold references to the server and the fields, so both must outlive this table.
    const Case cases[] = {
        {"url with query", [&](YHTTPStream& h) { h.OpenGetUrl(Y(server.Url("/a b/c?x=1&y"))); },
         "GET /a%20b/c?x=1&y HTTP/1.0"},
        {"url without path", [&](YHTTPStream& h) { h.OpenGetUrl(Y(server.HostPort())); }, "GET / HTTP/1.0"},
        {"fields", [&](YHTTPStream& h) { h.OpenGet("127.0.0.1", "/f", &fields, server.Port()); },
         "GET /f?a%20b=a%20b%26d&n=x%3Dy HTTP/1.0"},
        {"no fields", [&](YHTTPStream& h) { h.OpenGet("127.0.0.1", "/f", nullptr, server.Port()); },
         "GET /f HTTP/1.0"},
    };
    // One server serves all the cases and keeps every request, so the index runs on from case to
    // case.
    size_t index = 0;
    for (const Case& c : cases) {
        YHTTPStream http;
        c.open(http);
        EXPECT_TRUE(http.Request(0)) << c.label;
        // This must be an ASSERT: the next statement indexes the list of requests, which would be
        // out of range if none had come.
        ASSERT_TRUE(server.WaitForRequests(index + 1)) << c.label;
        EXPECT_EQ(server.Requests()[index++],
                  c.requestLine + "\n" + HostLine(server) + "Connection: Close\n\n")
            << c.label;
    }
}

// The é of the field is sent as the two UTF-8 bytes %C3%A9, and Content-Length counts the encoded
// body. A null list still sends the content type, with a length of 0 and nothing after the blank
// line.
TEST(YHTTPStream, PostSendsAnEncodedFormBody)
{
    HttpServer server(loopback::Always({Ok("")}));
    YList<YStringPair> fields;
    fields.Add(YStringPair{"text", YString::FromUtf16(u"a b&d=\u00E9")});
    fields.Add(YStringPair{"k", "v"});
    struct Case
    {
        const YList<YStringPair>* fields;
        std::string body;
    };
    const Case cases[] = {{&fields, "text=a%20b%26d%3D%C3%A9&k=v"}, {nullptr, ""}};
    size_t index = 0;
    for (const Case& c : cases) {
        YHTTPStream http;
        http.OpenPost("127.0.0.1", "/form dir/x", c.fields, server.Port());
        EXPECT_TRUE(http.Request(0)) << c.body;
        ASSERT_TRUE(server.WaitForRequests(index + 1));
        EXPECT_EQ(server.Requests()[index++], "POST /form%20dir/x HTTP/1.0\n"
                                              "Content-Type: application/x-www-form-urlencoded\n"
                                              "Content-Length: " +
                                                  std::to_string(c.body.size()) + "\n" + HostLine(server) +
                                                  "Connection: Close\n\n" + c.body)
            << c.body;
    }
}

// This reply ends its lines with CR LF where most others here use a bare LF; both must be read.
// Header names are found in whatever case they are asked for, and the blanks around a value are
// cut off.
TEST(YHTTPStream, ReadsStatusHeadersAndBody)
{
    HttpServer server(loopback::Always(
        {"HTTP/1.0 200 OK\r\ncontent-length: 12\r\nX-Two:  spaced value \r\nServer: t\r\n\r\nhello world!"}));
    YHTTPStream http;
    http.OpenGetUrl(Y(server.Url("/")));
    ASSERT_TRUE(http.Request(5));
    EXPECT_EQ(http.GetStatus(), 200);
    EXPECT_EQ(http.GetStatusText().ToStdUtf8(), "OK");
    EXPECT_EQ(http.GetSize(), 12);
    EXPECT_EQ(http.GetHeader("CONTENT-LENGTH").ToStdUtf8(), "12");
    EXPECT_EQ(http.GetHeader("x-two").ToStdUtf8(), "spaced value");
    const YList<YStringPair>& headers = http.GetReplyHeaders();
    ASSERT_EQ(headers.GetCount(), 3);
    // The list is not in the order of arrival: X-Two came second and stands last. The positions
    // fit an order by name without regard to case, content-length, Server, X-Two.
    EXPECT_EQ(headers[0].key.ToStdUtf8(), "content-length");
    EXPECT_EQ(headers[2].key.ToStdUtf8(), "X-Two");
    // A header that is not there throws instead of giving an empty text, so a caller cannot take
    // it for one with an empty value.
    ExpectYException([&] { http.GetHeader("Location"); }, IoTexts::HeaderNotFound, 513, "missing header");
    EXPECT_EQ(ReadBody(http), "hello world!");
    // Asking for no bytes gives 0 and not the -1 of ended data, and the null buffer is not
    // touched.
    EXPECT_EQ(http.Read(nullptr, 0), 0);
}

// A status outside the successes is a result of false, not an exception, and the status and its
// text stay readable afterwards. The text may have several words or be missing altogether.
TEST(YHTTPStream, StatusDecidesTheResult)
{
    struct Case
    {
        std::string reply;
        int32_t budget;
        bool result;
        int32_t status;
        const char* text;
    };
    // None of these replies has a Content-Length, so the size is 0 for each, even for the 404 that
    // carries a body. The last case has a budget of 0: the redirect is not followed and its 302 is
    // the outcome.
    const Case cases[] = {
        {"HTTP/1.0 404 Not Found\n\nmissing", 3, false, 404, "Not Found"},
        {"HTTP/1.1 500 Internal Server Error\n\n", 3, false, 500, "Internal Server Error"},
        {"HTTP/1.0 204 No Content\n\n", 3, true, 204, "No Content"},
        {"HTTP/1.0 200\n\n", 3, true, 200, ""},
        {Redirect("/elsewhere"), 0, false, 302, "Moved"},
    };
    for (const Case& c : cases) {
        HttpServer server(loopback::Always({c.reply}));
        YHTTPStream http;
        http.OpenGetUrl(Y(server.Url("/x")));
        EXPECT_EQ(http.Request(c.budget), c.result) << c.reply;
        EXPECT_EQ(http.GetStatus(), c.status) << c.reply;
        EXPECT_EQ(http.GetStatusText().ToStdUtf8(), c.text) << c.reply;
        EXPECT_EQ(http.GetSize(), 0) << c.reply;
    }
}

// The errors come out of Request(), which reads the reply up to the blank line; opening alone does
// not meet them. Each way to break the header has its own message.
TEST(YHTTPStream, MalformedRepliesThrow)
{
    // The value alone is as long as the whole header may be, so the status line and the name "X: "
    // take the header over the limit.
    const std::string longValue(YSettings::MaxReplyHeaderBytes, 'a');
    struct Case
    {
        const char* label;
        std::string reply;
        std::string message;
    };
    const Case cases[] = {
        {"closed at once", "", IoTexts::InvalidReplyHeader},
        {"status line without blank", "HTTP/1.0\n\n", IoTexts::InvalidReplyHeaderLine},
        {"closed inside the header", "HTTP/1.0 200 OK\nContent-Length: 10\n", IoTexts::ReadingReplyHeader},
        {"line without colon", "HTTP/1.0 200 OK\nno colon\n\n", IoTexts::InvalidReplyHeaderLineOfStream},
        {"header too large", "HTTP/1.0 200 OK\nX: " + longValue + "\n\n",
         Fill(IoTexts::ReplyHeaderTooLarge, std::to_string(YSettings::MaxReplyHeaderBytes))},
    };
    for (const Case& c : cases) {
        HttpServer server(loopback::Always({c.reply}));
        YHTTPStream http;
        http.OpenGetUrl(Y(server.Url("/")));
        ExpectYException([&] { http.Request(1); }, c.message, 513, c.label);
    }
}

// The base is /a/b/c?q=0. A relative path replaces what follows the last slash, so "../x" starts
// from /a/b/, goes up one and gives /a/x; going up past the root stays at the root. "?z=1" keeps
// the path and changes the query, "#part" keeps both, and no fragment is ever sent.
TEST(YHTTPStream, RedirectsResolveAsReferences)
{
    struct Case
    {
        std::string location;
        std::string requestLine;
    };
    // SELF stands for the address of a second server.
    const Case cases[] = {
        {"/new/x", "GET /new/x HTTP/1.0"},
        {"new/x", "GET /a/b/new/x HTTP/1.0"},
        {"../x", "GET /a/x HTTP/1.0"},
        {"../../../../x", "GET /x HTTP/1.0"},
        {"./", "GET /a/b/ HTTP/1.0"},
        {"?z=1", "GET /a/b/c?z=1 HTTP/1.0"},
        {"x?y=2#part", "GET /a/b/x?y=2 HTTP/1.0"},
        {"#part", "GET /a/b/c?q=0 HTTP/1.0"},
        {"http://SELF/abs/../y", "GET /y HTTP/1.0"},
        {"HTTP://SELF", "GET / HTTP/1.0"},
        {"//SELF/net", "GET /net HTTP/1.0"},
    };
    for (const Case& c : cases) {
        // Absolute forms lead to the target server; relative ones come back to the redirecting
        // server, which redirects again, so that budget 1 ends there with the 302.
        HttpServer target(loopback::Always({Ok("done")}));
        std::string location = c.location;
        // The target's port is known only once it runs, so the table carries a placeholder that is
        // replaced here.
        const size_t self = location.find("SELF");
        const bool absolute = self != std::string::npos;
        if (absolute)
            location.replace(self, 4, target.HostPort());
        HttpServer redirecting(loopback::Always({Redirect(location)}));
        YHTTPStream http;
        http.OpenGetUrl(Y(redirecting.Url("/a/b/c?q=0")));
        EXPECT_EQ(http.Request(1), absolute) << c.location;
        HttpServer& seen = absolute ? target : redirecting;
        // The target sees only the followed request, its first. The redirecting server has already
        // had the original one, so there the followed request is the second.
        const size_t index = absolute ? 0 : 1;
        ASSERT_TRUE(seen.WaitForRequests(index + 1)) << c.location;
        const std::string request = seen.Requests()[index];
        EXPECT_EQ(FirstLine(request), c.requestLine) << c.location;
        // The Host line has to name the server that was asked, also after a change of server.
        EXPECT_NE(request.find(HostLine(seen)), std::string::npos) << c.location;
    }
}

// The comparison of the whole second request shows that nothing of the first host or path is
// carried over, and the reply headers are those of the last reply alone.
TEST(YHTTPStream, RedirectMovesToAnotherServerWithOnlyTheNewHeaders)
{
    HttpServer second(loopback::Always({"HTTP/1.0 200 OK\nX-Second: yes\n\nthere"}));
    HttpServer first(loopback::Always({Redirect(second.Url("/there"))}));
    YHTTPStream http;
    http.OpenGetUrl(Y(first.Url("/here")));
    ASSERT_TRUE(http.Request(1));
    ASSERT_TRUE(second.WaitForRequests(1));
    EXPECT_EQ(second.Requests()[0], "GET /there HTTP/1.0\n" + HostLine(second) + "Connection: Close\n\n");
    EXPECT_EQ(http.GetHost().ToStdUtf8(), "127.0.0.1");
    EXPECT_EQ(http.GetRequestPort(), second.Port());
    EXPECT_EQ(http.GetHeader("X-Second").ToStdUtf8(), "yes");
    ExpectYException([&] { http.GetHeader("Location"); }, IoTexts::HeaderNotFound, 513, "old reply's header");
    EXPECT_EQ(ReadBody(http), "there");
    // The first connection was closed before the second was opened.
    first.Stop();
    const std::vector<bool> closed = first.ClientClosed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_TRUE(closed[0]);
}

// The first request does not count against the budget, so a budget of n allows n + 1 requests.
// Running out is no error: the result is false, with the last 302 as the status.
TEST(YHTTPStream, RedirectBudgetEndsLoops)
{
    struct Case
    {
        int32_t budget;
        size_t requests;
    };
    // With a budget of 10, the first request and ten followed redirects make 11.
    const Case cases[] = {{0, 1}, {1, 2}, {10, 11}};
    for (const Case& c : cases) {
        HttpServer server(loopback::Always({Redirect("/loop")}));
        YHTTPStream http;
        http.OpenGetUrl(Y(server.Url("/loop")));
        EXPECT_FALSE(http.Request(c.budget)) << c.budget;
        EXPECT_EQ(http.GetStatus(), 302) << c.budget;
        ASSERT_TRUE(server.WaitForRequests(c.requests)) << c.budget;
        // The client closes and the server stops before the count is taken, so the exact number
        // also shows that no further request was sent.
        http.Close();
        server.Stop();
        EXPECT_EQ(server.Requests().size(), c.requests) << c.budget;
        // Every connection but the last was closed by the client before it connected again.
        const std::vector<bool> closed = server.ClientClosed();
        // Written as i + 1 < requests, the loop leaves out the last connection, which the test
        // closed itself, and does not run at all for a single request.
        for (size_t i = 0; i + 1 < c.requests; ++i)
            EXPECT_TRUE(closed.at(i)) << c.budget << " request " << i;
    }
}

// Such a Location is neither followed nor an error: the caller gets false and the 302, whatever is
// left of the budget. "http:relative" has the right scheme but no "//" with a host after it, and
// is treated alike.
TEST(YHTTPStream, RedirectsToOtherSchemesAreNotFollowed)
{
    for (const char* location :
         {"https://127.0.0.1/x", "ftp://127.0.0.1/x", "mailto:a@b.example", "http:relative"}) {
        HttpServer server(loopback::Always({Redirect(location)}));
        YHTTPStream http;
        http.OpenGetUrl(Y(server.Url("/")));
        EXPECT_FALSE(http.Request(5)) << location;
        EXPECT_EQ(http.GetStatus(), 302) << location;
        http.Close();
        server.Stop();
        EXPECT_EQ(server.Requests().size(), 1u) << location;
    }
}

// The method and the fields outlast the redirect: after a 307 the second request is again a POST,
// to the new path.
TEST(YHTTPStream, PostRedirectSendsTheFormAgain)
{
    HttpServer server(loopback::InOrder({{Redirect("/next", 307)}, {Ok("")}}));
    YList<YStringPair> fields;
    fields.Add(YStringPair{"a", "1"});
    YHTTPStream http;
    http.OpenPost("127.0.0.1", "/first", &fields, server.Port());
    EXPECT_TRUE(http.Request(1));
    ASSERT_TRUE(server.WaitForRequests(2));
    const std::string second = server.Requests()[1];
    EXPECT_EQ(FirstLine(second), "POST /next HTTP/1.0");
    // The four last bytes are the line feed that ends the header's blank line and the three bytes
    // of the form.
    EXPECT_EQ(second.substr(second.size() - 4), "\na=1");
}

// With a redirect still in the budget, Request() needs the Location, and its absence ends in the
// same error as GetHeader() gives for any missing name, not in a result of false.
TEST(YHTTPStream, RedirectWithoutLocationThrows)
{
    HttpServer server(loopback::Always({"HTTP/1.0 301 Moved\n\n"}));
    YHTTPStream http;
    http.OpenGetUrl(Y(server.Url("/")));
    ExpectYException([&] { http.Request(1); }, IoTexts::HeaderNotFound, 513, "no Location");
}

// A line break inside the host, path or query would end its line early and let the rest be read as
// a header of its own, as "X-Evil: 1" would be here. The check is made while opening, so Request()
// is never reached.
TEST(YHTTPStream, LineBreaksAndOtherSchemesAreRefusedBeforeConnecting)
{
    HttpServer server(loopback::Always({Ok("")}));
    const std::string port = std::to_string(server.Port());
    struct Case
    {
        const char* label;
        std::function<void(YHTTPStream&)> open;
        std::string message;
    };
    const std::string https = "https://" + server.HostPort() + "/";
    const Case cases[] = {
        {"host", [&](YHTTPStream& h) { h.OpenGet("127.0.0.1\r\nX-Evil: 1", "/", nullptr, server.Port()); },
         IoTexts::RequestHasLineBreak},
        {"path", [&](YHTTPStream& h) { h.OpenPost("127.0.0.1", "/a\nb", nullptr, server.Port()); },
         IoTexts::RequestHasLineBreak},
        {"query", [&](YHTTPStream& h) { h.OpenGetUrl(Y(server.Url("/a?x=1\r\nX-Evil: 1"))); },
         IoTexts::RequestHasLineBreak},
        {"https", [&](YHTTPStream& h) { h.OpenGetUrl(Y(https)); }, Fill(IoTexts::UnsupportedScheme, https)},
    };
    for (const Case& c : cases) {
        YHTTPStream http;
        // The code is 512 for these refusals and for the time-outs further down, and 513 where the
        // reply itself is at fault: a bad header, a missing one or too large a body.
        ExpectYException([&] { c.open(http); }, c.message, 512, c.label);
        EXPECT_FALSE(http.HasSocket()) << c.label;
    }
    // Stopping first makes the empty list final: the server was there to be reached, and nothing
    // came.
    server.Stop();
    EXPECT_TRUE(server.Requests().empty());
}

// The header declares no length, so the limit can only be kept by counting the bytes as they are
// read. Request() therefore succeeds even for a body that is too large, and the error comes from
// reading. A body of exactly the limit fits; one byte more does not.
TEST(YHTTPStream, BodyBeyondTheLimitThrows)
{
    const std::string header = "HTTP/1.0 200 OK\n\n";
    struct Case
    {
        int64_t limit; // 0: the default
        int64_t size;
        bool fits;
    };
    const Case cases[] = {
        {1000, 1000, true},
        {1000, 1001, false},
        {0, YSettings::MaxReplyBodyBytes, true},
        {0, YSettings::MaxReplyBodyBytes + 1, false},
    };
    for (const Case& c : cases) {
        HttpServer server(loopback::Always({header, c.size}));
        YHTTPStream http;
        if (c.limit > 0)
            http.SetBodyLimit(c.limit);
        // The message names the limit in force, which is the default when the case sets none.
        const int64_t limit = c.limit > 0 ? c.limit : YSettings::MaxReplyBodyBytes;
        http.OpenGetUrl(Y(server.Url("/")));
        ASSERT_TRUE(http.Request(0));
        const std::string label = std::to_string(c.limit) + "/" + std::to_string(c.size);
        if (c.fits) {
            const std::string body = ReadBody(http);
            EXPECT_EQ(static_cast<int64_t>(body.size()), c.size) << label;
            // The server's filling depends on the position, so the last byte shows that the end of
            // the body arrived and not merely the right number of bytes.
            EXPECT_EQ(body[body.size() - 1], loopback::FillByte(c.size - 1)) << label;
        } else {
            ExpectYException([&] { ReadBody(http); }, Fill(IoTexts::ReplyBodyTooLarge, std::to_string(limit)),
                             513, label);
        }
    }
}

// Where the silence falls decides which call throws: before the header is complete it is
// Request(), after that it is the reading of the body.
TEST(YHTTPStream, SlowServerHitsTheTimeout)
{
    struct Case
    {
        const char* label;
        Reply reply;
        bool inBody;
    };
    // The third member is set in each reply that must stall. A connection closed at that point
    // would be an end of the data and not a time-out, as BodyCutShortEndsTheData shows.
    const Case cases[] = {
        {"no reply", {"", 0, true}, false},
        {"half a header", {"HTTP/1.0 200 OK\nContent-", 0, true}, false},
        {"half a body", {"HTTP/1.0 200 OK\nContent-Length: 100\n\n0123456789", 0, true}, true},
    };
    for (const Case& c : cases) {
        HttpServer server(loopback::Always(c.reply));
        YHTTPStream http;
        http.SetTimeouts(5000, 150);
        http.OpenGetUrl(Y(server.Url("/")));
        // The text is written out in full here, so a change to its wording, or to the host and
        // port it names, shows up.
        const std::string message = "The network peer did not respond in time (host 127.0.0.1, port " +
                                    std::to_string(server.Port()) + ").";
        if (c.inBody) {
            ASSERT_TRUE(http.Request(0)) << c.label;
            ExpectYException([&] { ReadBody(http); }, message, 512, c.label);
        } else {
            ExpectYException([&] { http.Request(0); }, message, 512, c.label);
        }
    }
}

// Puts the web client's reply limits in place for one test and restores the settings' values.
class ReplyLimits
{
public:
    // The limits are static defaults of YSocketStream, shared by the streams of the process, so
    // they have to be in place before the test's first request.
    ReplyLimits(int32_t headerDeadline, int32_t bytesPerSecond, int32_t window)
    {
        YSocketStream::SetDefaultHeaderDeadline(headerDeadline);
        YSocketStream::SetDefaultMinimumRate(bytesPerSecond, window);
    }
    // As a destructor this also runs when an ASSERT leaves the test early, so the tests that
    // follow do not inherit the tight limits. It puts back the values of YSettings, not those
    // found at construction, so two of these should not be nested.
    ~ReplyLimits()
    {
        YSocketStream::SetDefaultHeaderDeadline(YSettings::ReplyHeaderDeadlineMilliseconds);
        YSocketStream::SetDefaultMinimumRate(YSettings::MinimumTransferBytesPerSecond,
                                             YSettings::TransferRateWindowMilliseconds);
    }
    // A copy that ended first would put the settings back while the test still relied on its own
    // limits.
    ReplyLimits(const ReplyLimits&) = delete;
    ReplyLimits& operator=(const ReplyLimits&) = delete;
};

TEST(YHTTPStream, SlowServersEndAtTheirLimits)
{
    const std::string header = "HTTP/1.0 200 OK\nContent-Length: 100000\n\n";
    struct Case
    {
        const char* label;
        Reply reply;
        const char* message; // null: the reply is read whole
        bool inBody;
    };
    // The header has 429 bytes; at 20 milliseconds for each it would take about 8.6 seconds, far
    // beyond the deadline of 1.5 seconds set below.
    Reply dripHeader{"HTTP/1.0 200 OK\nX-Padding: " + std::string(400, 'a') + "\n\n"};
    dripHeader.dripMilliseconds = 20;
    Reply dripBody{header + std::string(400, 'b')};
    // The header arrives at once and only the body drips, so Request() succeeds. One byte in 20
    // milliseconds is 50 bytes a second, against the 2000 that are required.
    dripBody.dripFrom = header.size();
    dripBody.dripMilliseconds = 20;
    const Case cases[] = {
        {"header dripping a byte at a time", dripHeader, IoTexts::ReplyTimedOut, false},
        {"body stalled", {header + "0123456789", 0, true}, IoTexts::TransferTooSlow, true},
        {"body dripping a byte at a time", dripBody, IoTexts::TransferTooSlow, true},
        {"body at full speed", {header, 100000}, nullptr, true},
    };
    // Each byte comes well within the time-out for one wait; only the limits can end these.
    const ReplyLimits limits(1500, 2000, 1000);
    for (const Case& c : cases) {
        HttpServer server(loopback::Always(c.reply));
        YHTTPStream http;
        // Both time-outs are far longer than the one-second window of the rate, so even the
        // stalled body ends by the rate limit, and the expected message tells the two apart.
        http.SetTimeouts(5000, 5000);
        http.OpenGetUrl(Y(server.Url("/")));
        // The null message of the case that succeeds must not reach Fill() or a std::string, hence
        // the test here and again before the port is filled in.
        std::string message = c.message == nullptr ? "" : Fill(c.message, "127.0.0.1");
        if (c.message != nullptr)
            message.replace(message.find("{1}"), 3, std::to_string(server.Port()));
        if (c.message == nullptr) {
            ASSERT_TRUE(http.Request(0)) << c.label;
            EXPECT_EQ(ReadBody(http).size(), 100000u) << c.label;
        } else if (c.inBody) {
            ASSERT_TRUE(http.Request(0)) << c.label;
            ExpectYException([&] { ReadBody(http); }, message, 512, c.label);
        } else {
            ExpectYException([&] { http.Request(0); }, message, 512, c.label);
        }
    }
}

// A connection that closes early is not an error: the read returns the 10 bytes that came and the
// next one -1. GetSize() still gives the declared 100, so a caller who needs the whole body has to
// compare the two.
TEST(YHTTPStream, BodyCutShortEndsTheData)
{
    HttpServer server(loopback::Always({"HTTP/1.0 200 OK\nContent-Length: 100\n\n0123456789"}));
    YHTTPStream http;
    http.OpenGetUrl(Y(server.Url("/")));
    ASSERT_TRUE(http.Request(0));
    EXPECT_EQ(http.GetSize(), 100);
    char buffer[100];
    EXPECT_EQ(http.Read(buffer, 100), 10);
    EXPECT_EQ(http.Read(buffer, 100), -1);
}

} // namespace
