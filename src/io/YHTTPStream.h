// The web client: HTTP/1.0 GET and form POST, one request per connection, the reply header read
// line by line and the reply body read straight from the socket, all on the caller's thread.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"
#include "io/YMemoryStream.h"
#include "io/YTCPClient.h"

// Host, path and port of a URL; the text up to "://" is dropped. No '/' gives the path "/"; no
// port, or a port text of 0, gives 80.
void YSplitUrl(const YString& url, YString& host, YString& path, uint16_t& port);

class YHTTPStream : public YTCPClient
{
public:
    enum Method : int32_t
    {
        Get = 0,
        Post = 1,
    };

    YHTTPStream();
    ~YHTTPStream() override;

    // Connect and prepare a request. The fields' names and values are percent-encoded, so that no
    // text can forge a field; a host, path or query holding a line break is refused before
    // connecting (code 512).
    void OpenGet(const YString& host, const YString& path, const YList<YStringPair>* fields, uint16_t port);
    // The URL's query (after the first '?') is sent as it stands. Only http addresses (or ones
    // without a scheme) are accepted.
    void OpenGetUrl(const YString& url);
    void OpenPost(const YString& host, const YString& path, const YList<YStringPair>* fields, uint16_t port);

    // Sends the prepared request and reads the reply header, following up to the given number of
    // redirects; true when the final status is 2xx. A redirect to another scheme is not followed
    // (false). The body is then read with Read.
    bool Request(int32_t redirectBudget);

    // Reads the reply body; beyond the body limit it throws IoTexts::ReplyBodyTooLarge (code 513).
    int32_t Read(void* buffer, int32_t count) override;
    // The reply's "Content-length", or 0 when it had none.
    int64_t GetSize() override { return m_contentLength; }

    // The value of a reply header (names compared without regard to case); missing, it throws
    // "Requested HTTP header not found." (code 513).
    YString GetHeader(const YString& name) const;
    virtual void AddReplyHeader(const YString& name, const YString& value);
    // The headers of the last reply, sorted by name.
    const YList<YStringPair>& GetReplyHeaders() const noexcept { return m_replyHeaders; }

    int32_t GetStatus() const noexcept { return m_status; }
    const YString& GetStatusText() const noexcept { return m_statusText; }
    Method GetMethod() const noexcept { return m_method; }
    const YString& GetHost() const noexcept { return m_host; }
    const YString& GetPath() const noexcept { return m_path; }
    const YString& GetQuery() const noexcept { return m_query; }
    uint16_t GetRequestPort() const noexcept { return m_port; }

    // The most body bytes Read hands out per reply: the settings' reply cap, unless the caller
    // expects a size it knows (a download part) and sets that.
    void SetBodyLimit(int64_t bytes) noexcept { m_bodyLimit = bytes > 0 ? bytes : 0; }
    int64_t GetBodyLimit() const noexcept { return m_bodyLimit; }

    // Characters 0x00-0x20 and 0x80-0xFF (low 8 bits) become "%XX"; the rest stays.
    static YString EscapePath(const YString& path);
    // Everything but letters and digits becomes "%XX" of its low 8 bits.
    static YString EncodeFormValue(const YString& value);
    // True for a URL without "://" or with the scheme "http" (any case).
    static bool IsHttpUrl(const YString& url);

private:
    // A line break in the host, path or query would end the request line early.
    static void CheckRequestText(const YString& host, const YString& path, const YString& query);
    // "name=value" pairs joined by '&': a query's with EncodeFormValue, a form body's with the
    // UTF-8 bytes of names and values percent-encoded, so that the server decodes the same text.
    static YString EncodeFields(const YList<YStringPair>* fields, bool utf8);
    void ConnectForRequest(uint16_t port, const YString& host);
    void SendRequest();
    void ReadReplyHeader();
    // One header line, CR dropped; false when the connection ended before any byte of it.
    bool ReadHeaderLine(YString& line);
    // Resolves a Location against the current request; false when it leaves the http scheme.
    bool FollowLocation(const YString& location);

    YList<YStringPair> m_replyHeaders;
    YString m_host;
    YString m_path;
    YString m_query;
    uint16_t m_port;
    YMemoryStream m_body;
    int64_t m_contentLength;
    int32_t m_status;
    YString m_statusText;
    Method m_method;
    int32_t m_headerBytes;
    int64_t m_bodyLimit;
    int64_t m_bodyRead;
};
