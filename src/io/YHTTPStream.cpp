// The HTTP/1.0 client: request lines ending in a line feed, the reply header read byte by byte
// so that the body stays on the socket, and redirects resolved as RFC 3986 resolves references.
#include "io/YHTTPStream.h"

#include <string>

#include "core/YByteBlock.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/IoTexts.h"
#include "io/YTextWriter.h"

namespace {

// Prepares, sends and reads web requests in a fixed order. An Open method stores the method, path,
// query and body and connects last; Request then writes the request, parses the reply header and,
// on a redirect, replaces the target and starts over; Read hands out the body after that. The
// members hold the current request and the latest reply, so opening again or following a redirect
// changes what the getters return. The errors thrown here carry code 512 while a request is
// prepared and 513 while a reply is read.
constexpr char HexDigits[] = "0123456789ABCDEF";
// Passed to Mid as the count when everything from the start position onward is wanted.
constexpr int32_t WholeText = 0x7FFFFFFF;

[[noreturn]] void Throw(const char* text, int32_t code)
{
    throw YException(YString::Empty, YTranslate(YString(text), YString::Empty), code);
}

[[noreturn]] void Throw(const char* text, const YString& argument, int32_t code)
{
    // The pattern is translated before the argument goes in, so the argument reaches the message
    // untranslated.
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << argument;
    throw YException(YString::Empty, formatter.ToString(), code);
}

bool IsAsciiLetterOrDigit(uint32_t ch)
{
    // Explicit ranges do not depend on the locale and accept whole UTF-16 units, which isalnum
    // does not.
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

void AppendPercent(std::u16string& text, uint8_t byte)
{
    text.push_back(u'%');
    // The high four bits come first: 0xE9 gives 14 and 9, hence "%E9".
    text.push_back(static_cast<YChar>(HexDigits[byte >> 4]));
    text.push_back(static_cast<YChar>(HexDigits[byte & 15]));
}

// Letters and digits stay; every other byte of the UTF-8 form becomes "%XX".
YString EncodeUtf8Bytes(const YString& text)
{
    const std::string bytes = text.ToStdUtf8();
    std::u16string result;
    for (const char c : bytes) {
        // Without the cast a signed char such as 0xC3 would be negative and break the shift in
        // AppendPercent. "é" is the bytes C3 A9 and becomes "%C3%A9", where EncodeFormValue gives
        // "%E9".
        const uint8_t byte = static_cast<uint8_t>(c);
        if (IsAsciiLetterOrDigit(byte))
            result.push_back(static_cast<YChar>(byte));
        else
            AppendPercent(result, byte);
    }
    return YString::FromUtf16(result);
}

bool HasLineBreak(const YString& text)
{
    return text.Find(u'\r') >= 0 || text.Find(u'\n') >= 0;
}

YString Fill(const char* pattern, const YString& first)
{
    // Unlike in Throw, the pattern is not translated: these are protocol lines, which must not
    // vary with the language.
    YFormatter formatter{YString(pattern)};
    formatter << first;
    return formatter.ToString();
}

// The path with "." and ".." segments removed (RFC 3986, section 5.2.4).
YString RemoveDotSegments(const YString& path)
{
    // Each pass shortens the input, moving finished segments to the output. "/a/b/../c" first
    // moves "/a" and "/b"; "/../c" then shrinks to "/c" while "/b" is dropped, and the result is
    // "/a/c".
    std::u16string input = path.ToStdU16();
    std::u16string output;
    auto startsWith = [&input](const char16_t* prefix) { return input.rfind(prefix, 0) == 0; };
    auto dropLastSegment = [&output] {
        // "/a/b" becomes "/a". An empty output stays empty, so surplus ".." segments cannot climb
        // above the root: "/../x" gives "/x".
        const size_t slash = output.rfind(u'/');
        output.erase(slash == std::u16string::npos ? 0 : slash);
    };
    while (!input.empty()) {
        if (startsWith(u"../"))
            input.erase(0, 3);
        else if (startsWith(u"./"))
            input.erase(0, 2);
        else if (startsWith(u"/./"))
            input.erase(0, 2);
        else if (input == u"/.")
            input = u"/";
        else if (startsWith(u"/../")) {
            // Removes "/.." but keeps the second slash, which starts the next segment.
            input.erase(0, 3);
            dropLastSegment();
        } else if (input == u"/..") {
            // A closing ".." leaves a slash behind, so "/a/b/.." ends as "/a/".
            input = u"/";
            dropLastSegment();
        } else if (input == u"." || input == u"..")
            input.clear();
        else {
            // The search starts at 1 to pass over the segment's own leading slash. At least one
            // character is therefore moved each time, which keeps the loop from standing still.
            const size_t next = input.find(u'/', 1);
            const size_t length = next == std::u16string::npos ? input.size() : next;
            output.append(input, 0, length);
            input.erase(0, length);
        }
    }
    return YString::FromUtf16(output);
}

// The length of a URI scheme at the start of the reference ("http" of "http://x"), or 0.
int32_t SchemeLength(const YString& reference)
{
    const int32_t length = reference.GetLength();
    // A scheme must begin with a letter, so the digits that the helper also accepts are ruled out
    // here.
    if (length == 0 || !IsAsciiLetterOrDigit(reference[0]) || (reference[0] >= '0' && reference[0] <= '9'))
        return 0;
    for (int32_t i = 1; i < length; ++i) {
        const YChar ch = reference[i];
        if (ch == u':')
            return i;
        // A character such as '/' before the first colon means that the colon belongs to a path:
        // "a/b:c" has no scheme.
        if (!IsAsciiLetterOrDigit(ch) && ch != u'+' && ch != u'-' && ch != u'.')
            return 0;
    }
    return 0;
}

void SplitQuery(const YString& text, YString& path, YString& query)
{
    // Only the first '?' splits: "/a?b?c" gives "/a" and "b?c". The text must not be the same
    // object as the path, which is assigned before the query is cut from it. A missing '?' and a
    // closing one both give an empty query.
    const int32_t mark = text.Find(u'?');
    path = mark >= 0 ? text.Mid(0, mark) : text;
    query = mark >= 0 ? text.Mid(mark + 1, WholeText) : YString();
}

} // namespace

void YSplitUrl(const YString& url, YString& host, YString& path, uint16_t& port)
{
    YString rest = url;
    const int32_t schemeEnd = url.FindNoCase(YString("://"));
    if (schemeEnd >= 0)
        rest = url.Mid(schemeEnd + 3, WholeText);
    const int32_t slash = rest.Find(u'/');
    host = slash >= 0 ? rest.Mid(0, slash) : rest;
    path = slash >= 0 ? rest.Mid(slash, WholeText) : YString("/");
    port = 80;
    const int32_t colon = host.Find(u':');
    if (colon >= 0) {
        port = static_cast<uint16_t>(host.Mid(colon + 1, WholeText).ToInt64(10));
        if (port == 0)
            port = 80;
        // The port has to be read before this, since its text is part of the host until now.
        host = host.Mid(0, colon);
    }
}

// A status of -1 means that no reply has been read yet; the Open methods set it back to that.
YHTTPStream::YHTTPStream()
    : m_port(0), m_contentLength(0), m_status(-1), m_method(Get), m_headerBytes(0),
      m_bodyLimit(YSettings::MaxReplyBodyBytes), m_bodyRead(0)
{
}

YHTTPStream::~YHTTPStream() = default;

YString YHTTPStream::EscapePath(const YString& path)
{
    std::u16string result;
    const int32_t length = path.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        // '%' and '?' pass unchanged, so a path that is already escaped is not escaped twice: "/a
        // b" and "/a%20b" both give "/a%20b".
        const YChar ch = path[i];
        const uint8_t low = static_cast<uint8_t>(ch & 0xFF);
        if (low <= 0x20 || low >= 0x80)
            AppendPercent(result, low);
        else
            result.push_back(ch);
    }
    return YString::FromUtf16(result);
}

YString YHTTPStream::EncodeFormValue(const YString& value)
{
    std::u16string result;
    const int32_t length = value.GetLength();
    for (int32_t i = 0; i < length; ++i) {
        const YChar ch = value[i];
        if (IsAsciiLetterOrDigit(ch))
            result.push_back(ch);
        else
            AppendPercent(result, static_cast<uint8_t>(ch & 0xFF));
    }
    return YString::FromUtf16(result);
}

bool YHTTPStream::IsHttpUrl(const YString& url)
{
    const int32_t schemeEnd = url.FindNoCase(YString("://"));
    return schemeEnd < 0 || YString::CompareNoCase(url.Mid(0, schemeEnd), YString("http")) == 0;
}

void YHTTPStream::CheckRequestText(const YString& host, const YString& path, const YString& query)
{
    // The query is written to the request line without further escaping and the host goes into a
    // header line, so a line break in them would start a line of its own.
    if (HasLineBreak(host) || HasLineBreak(path) || HasLineBreak(query))
        Throw(IoTexts::RequestHasLineBreak, 512);
}

YString YHTTPStream::EncodeFields(const YList<YStringPair>* fields, bool utf8)
{
    YString result;
    if (fields == nullptr)
        return result;
    // The separators are added after encoding, so an '&' inside a value appears as "%26" and
    // cannot be taken for one. The pairs a=1 and b="x y" give "a=1&b=x%20y".
    for (int32_t i = 0; i < fields->GetCount(); ++i) {
        const YStringPair& field = (*fields)[i];
        if (i > 0)
            result.Append("&");
        result.Append(utf8 ? EncodeUtf8Bytes(field.key) : EncodeFormValue(field.key));
        result.Append("=");
        result.Append(utf8 ? EncodeUtf8Bytes(field.value) : EncodeFormValue(field.value));
    }
    return result;
}

void YHTTPStream::ConnectForRequest(uint16_t port, const YString& host)
{
    // Checks m_path and m_query as they stand, so callers must set both first. Host and port are
    // stored only once Connect has returned.
    CheckRequestText(host, m_path, m_query);
    Connect(port, host);
    m_host = host;
    m_port = port;
}

void YHTTPStream::OpenGet(const YString& host, const YString& path, const YList<YStringPair>* fields,
                          uint16_t port)
{
    m_status = -1;
    m_method = Get;
    m_path = path;
    m_query = EncodeFields(fields, false);
    // SendRequest sends whatever m_body holds, even for a GET, so a body left from an earlier POST
    // must go.
    m_body.Clear();
    ConnectForRequest(port, host);
}

void YHTTPStream::OpenGetUrl(const YString& url)
{
    if (!IsHttpUrl(url))
        Throw(IoTexts::UnsupportedScheme, url, 512);
    YString host;
    YString path;
    uint16_t port = 80;
    YSplitUrl(url, host, path, port);
    m_status = -1;
    m_method = Get;
    SplitQuery(path, m_path, m_query);
    m_body.Clear();
    ConnectForRequest(port, host);
}

void YHTTPStream::OpenPost(const YString& host, const YString& path, const YList<YStringPair>* fields,
                           uint16_t port)
{
    m_status = -1;
    m_method = Post;
    m_path = path;
    m_query = YString();
    m_body.Clear();
    if (fields != nullptr) {
        YTextWriter writer(m_body, YString("utf-8"));
        // Encoded fields consist of ASCII characters only, so the body has one byte per character.
        writer.Write(EncodeFields(fields, true));
        writer.ReleaseBuffer();
    }
    ConnectForRequest(port, host);
}

bool YHTTPStream::Request(int32_t redirectBudget)
{
    if (m_method != Get && m_method != Post)
        return false;
    for (;;) {
        // A server that spaces out its bytes gets the header's deadline as a whole, and then has
        // to keep the body moving.
        SetMinimumRate(0, 0);
        SetDeadline(GetDefaultHeaderDeadline());
        SendRequest();
        ReadReplyHeader();
        SetDeadline(0);
        SetMinimumRate(GetDefaultMinimumRate(), GetDefaultRateWindow());
        // Integer division picks the class of the status: 302 / 100 is 3, 204 / 100 is 2. With the
        // budget used up, a redirect status ends here as false and GetStatus still shows it.
        if (redirectBudget <= 0 || m_status / 100 != 3)
            return m_status / 100 == 2;
        // GetHeader throws when a 3xx reply carries no Location, so such a reply ends in an
        // exception and not in false.
        if (!FollowLocation(GetHeader(YString(IoTexts::HttpLocationHeader))))
            return false;
        --redirectBudget;
    }
}

void YHTTPStream::SendRequest()
{
    YTextWriter writer(*this, YString("utf-8"));
    if (m_method == Post) {
        writer.Write(Fill(IoTexts::HttpPostLine, EscapePath(m_path)));
        writer.Write(YString(IoTexts::HttpFormContentType));
        // The length counts the encoded bytes in m_body, which are the ones copied to the socket
        // below.
        writer.Write(Fill(IoTexts::HttpContentLength, YString::FromInt64(m_body.GetSize(), 10)));
    } else {
        YString target = EscapePath(m_path);
        // The query is not passed through EscapePath: OpenGet has already encoded it, and one
        // taken from a URL is sent as given.
        if (!m_query.IsEmpty()) {
            target.Append("?");
            target.Append(m_query);
        }
        writer.Write(Fill(IoTexts::HttpGetLine, target));
    }
    YFormatter host{YString(IoTexts::HttpHostLine)};
    // Fills the pattern's two places in order, host and then port; the port is passed even when it
    // is 80.
    host << m_host << YString::FromInt64(m_port, 10);
    writer.Write(host.ToString());
    writer.Write(YString(IoTexts::HttpConnectionClose));
    // The empty line ends the request header; a body may only follow it.
    writer.Write(YString("\n"));
    // The body goes to the socket past the writer, so the writer has to be finished with before
    // the copy starts.
    writer.Detach();
    if (m_body.GetSize() > 0) {
        // Writing or an earlier send leaves the position at the end; after a redirect the same
        // body is sent again from its start.
        m_body.Seek(0, FromStart);
        m_body.CopyTo(*this);
    }
}

bool YHTTPStream::ReadHeaderLine(YString& line)
{
    // The bytes are gathered first and decoded together, so that a multi-byte UTF-8 character is
    // not split.
    std::string bytes;
    bool any = false;
    for (;;) {
        uint8_t byte = 0;
        // The base class is called by name because this class's own Read would count header bytes
        // against the body limit.
        if (YSocketStream::Read(&byte, 1) < 1)
            break;
        any = true;
        // The count runs over all lines of one reply header, CR and LF included, so many short
        // lines are limited just like one endless line.
        if (++m_headerBytes > YSettings::MaxReplyHeaderBytes)
            Throw(IoTexts::ReplyHeaderTooLarge, YString::FromInt64(YSettings::MaxReplyHeaderBytes, 10), 513);
        if (byte == '\n')
            break;
        if (byte != '\r')
            bytes.push_back(static_cast<char>(byte));
    }
    line = YString::FromUtf8(bytes);
    // An empty line still returns true, since its line feed was read. That is how the caller tells
    // the end of the header from a closed connection.
    return any;
}

void YHTTPStream::ReadReplyHeader()
{
    m_headerBytes = 0;
    YString line;
    if (!ReadHeaderLine(line))
        Throw(IoTexts::InvalidReplyHeader, 513);
    const int32_t blank = line.Find(u' ');
    if (blank < 0)
        Throw(IoTexts::InvalidReplyHeaderLine, 513);
    // In "HTTP/1.0 404 Not Found" the first blank is at 8, so the three characters from 9 are the
    // status and the text from 12 on, trimmed, is the status text.
    m_status = static_cast<int32_t>(line.Mid(blank + 1, 3).ToInt64(10));
    m_statusText = line.Mid(blank + 4, WholeText);
    m_statusText.TrimLeft();
    m_statusText.TrimRight();
    m_contentLength = 0;
    // Only this reply's headers count: a Location left from an earlier reply must not be followed.
    m_replyHeaders.Clear();
    for (;;) {
        // The header must be closed by an empty line; a connection that ends before it is an error
        // even if all lines so far were valid.
        if (!ReadHeaderLine(line))
            Throw(IoTexts::ReadingReplyHeader, 513);
        if (line.IsEmpty())
            break;
        const int32_t colon = line.Find(u':');
        if (colon < 0)
            Throw(IoTexts::InvalidReplyHeaderLineOfStream, 513);
        YString name = line.Mid(0, colon);
        YString value = line.Mid(colon + 1, WholeText);
        name.Trim();
        value.Trim();
        AddReplyHeader(name, value);
        if (YString::CompareNoCase(name, YString(IoTexts::HttpContentLengthHeader)) == 0)
            m_contentLength = value.ToInt64(10);
    }
    // GetHeader searches with FindSorted and so works only after this; an AddReplyHeader override
    // called in the loop still sees an unsorted list.
    m_replyHeaders.Sort();
    // The count starts over with each reply, so every redirect target gets the full body limit.
    m_bodyRead = 0;
}

void YHTTPStream::AddReplyHeader(const YString& name, const YString& value)
{
    m_replyHeaders.Add(YStringPair{name, value});
}

YString YHTTPStream::GetHeader(const YString& name) const
{
    const int32_t index = m_replyHeaders.FindSorted(name);
    if (index < 0)
        Throw(IoTexts::HeaderNotFound, 513);
    return m_replyHeaders[index].value;
}

bool YHTTPStream::FollowLocation(const YString& location)
{
    // Works on local copies until the target is complete, so a refused redirect leaves the request
    // as it was. From "/a/b?x=1", "c?y=2" leads to "/a/c" with the query "y=2", "?y=2" stays on
    // "/a/b", and an empty reference repeats path and query.
    YString reference = location;
    const int32_t fragment = reference.Find(u'#');
    if (fragment >= 0)
        reference = reference.Mid(0, fragment);

    const int32_t schemeLength = SchemeLength(reference);
    if (schemeLength > 0) {
        if (YString::CompareNoCase(reference.Mid(0, schemeLength), YString("http")) != 0)
            return false;
        reference = reference.Mid(schemeLength + 1, WholeText);
        if (reference.GetLength() < 2 || reference[0] != u'/' || reference[1] != u'/')
            return false;
    }

    YString host = m_host;
    uint16_t port = m_port;
    YString path;
    YString query;
    if (reference.GetLength() >= 2 && reference[0] == u'/' && reference[1] == u'/') {
        // Another authority: host and port from it; same scheme.
        YString rest = reference.Mid(2, WholeText);
        int32_t end = rest.GetLength();
        for (int32_t i = 0; i < rest.GetLength(); ++i) {
            if (rest[i] == u'/' || rest[i] == u'?') {
                end = i;
                break;
            }
        }
        YString authority = rest.Mid(0, end);
        // Anything up to the last '@' is user information and not part of the host.
        const int32_t at = authority.FindLast(u'@');
        if (at >= 0)
            authority = authority.Mid(at + 1, WholeText);
        YString ignored;
        // The authority holds no '/', so the path that comes back is just the default and is
        // ignored. The port is overwritten too: without one in the authority it becomes 80, not
        // the current port.
        YSplitUrl(authority, host, ignored, port);
        SplitQuery(rest.Mid(end, WholeText), path, query);
        path = RemoveDotSegments(path.IsEmpty() ? YString("/") : path);
    } else {
        YString referencePath;
        SplitQuery(reference, referencePath, query);
        if (referencePath.IsEmpty()) {
            path = m_path;
            // An empty query after a '?' replaces the current one, while a reference without '?'
            // keeps it. SplitQuery reports both as empty, hence the separate search.
            if (reference.Find(u'?') < 0)
                query = m_query;
        } else if (referencePath[0] == u'/') {
            path = RemoveDotSegments(referencePath);
        } else {
            // The last segment of the current path is replaced: "/a/b" and "../c" merge to
            // "/a/../c", which reduces to "/c".
            const int32_t slash = m_path.FindLast(u'/');
            YString merged = slash >= 0 ? m_path.Mid(0, slash + 1) : YString("/");
            merged.Append(referencePath);
            path = RemoveDotSegments(merged);
        }
    }
    // The request line needs a path starting with '/', which a path given to OpenGet may lack.
    if (path.IsEmpty() || path[0] != u'/')
        path = YString::Concat(YString("/"), path);
    m_path = path;
    m_query = query;
    ConnectForRequest(port, host);
    return true;
}

int32_t YHTTPStream::Read(void* buffer, int32_t count)
{
    if (count <= 0)
        return YSocketStream::Read(buffer, count);
    // Zero, not negative, when the limit was lowered below what has already been read.
    const int64_t left = m_bodyLimit > m_bodyRead ? m_bodyLimit - m_bodyRead : 0;
    if (count <= left) {
        const int32_t received = YSocketStream::Read(buffer, count);
        if (received > 0)
            m_bodyRead += received;
        return received;
    }
    // One byte more than the limit allows: arriving, it shows that the body is too large.
    const int32_t received = YSocketStream::Read(buffer, static_cast<int32_t>(left) + 1);
    // With a limit of 100 and 90 bytes read, a call for 50 asks the socket for 11: up to 10 are
    // returned, an 11th throws. Since left is below count here, the extra byte still fits the
    // caller's buffer.
    if (received > left)
        Throw(IoTexts::ReplyBodyTooLarge, YString::FromInt64(m_bodyLimit, 10), 513);
    if (received > 0)
        m_bodyRead += received;
    return received;
}
