// An update server for the update manager's tests, on the loopback server: it answers by the
// request's "op" ("getindex" with the index, "getupdate" with the body stored under the request's
// "updatename"), records each request target, and can redirect every request a number of times,
// answer with another status, send a truncated, slow or oversized body or announce a wrong
// Content-Length. Anything it does not know gets 404.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "support/LoopbackHttpServer.h"

namespace updatetest {

// One reply of the server.
struct Answer
{
    int status = 200;
    std::string body;
    // The announced Content-Length is the body's size plus this (and the fill); no header when
    // noLength is set.
    int64_t lengthDelta = 0;
    bool noLength = false;
    // Pattern bytes after the body.
    int64_t fillBytes = 0;
    // Not 0: the body arrives one byte at a time with this pause between.
    int dripMilliseconds = 0;
};

inline Answer Ok(std::string body)
{
    Answer answer;
    answer.body = std::move(body);
    return answer;
}

inline Answer Status(int status)
{
    Answer answer;
    answer.status = status;
    return answer;
}

// "%XX" sequences decoded.
inline std::string PercentDecoded(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            result += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            result += text[i];
        }
    }
    return result;
}

// The value of a query field of the target, as sent (not decoded); empty when missing.
inline std::string QueryField(const std::string& target, const std::string& name)
{
    const size_t mark = target.find('?');
    if (mark == std::string::npos)
        return "";
    const std::string query = "&" + target.substr(mark + 1);
    const size_t at = query.find("&" + name + "=");
    if (at == std::string::npos)
        return "";
    const size_t start = at + name.size() + 2;
    const size_t end = query.find('&', start);
    return query.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

class FakeUpdateServer
{
public:
    // It serves for as long as a whole fixture may run under ThreadSanitizer on a loaded machine: a
    // server whose lifetime ran out mid-test left the later requests unanswered.
    FakeUpdateServer()
        : m_server([this](size_t, const std::string& request) { return Reply(request); }, std::chrono::minutes(5))
    {
    }

    void SetIndex(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_index = std::move(answer);
    }
    // The answer to "getindexsig"; unset, it is 404.
    void SetIndexSignature(Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_indexSignature = std::move(answer);
    }
    void SetPackage(const std::string& updateName, Answer answer)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_packages[updateName] = std::move(answer);
    }
    // Every request is first sent to another target on the server this many times.
    void SetRedirects(int count)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_redirects = count;
    }

    std::string HostPort() const { return m_server.HostPort(); }
    uint16_t Port() const { return m_server.Port(); }

    // The request target of each request, in order.
    std::vector<std::string> Targets() const
    {
        std::vector<std::string> targets;
        for (const std::string& request : m_server.Requests()) {
            const size_t start = request.find(' ');
            const size_t end = request.find(' ', start + 1);
            targets.push_back(start == std::string::npos ? request
                                                         : request.substr(start + 1, end - start - 1));
        }
        return targets;
    }
    std::vector<std::string> Requests() const { return m_server.Requests(); }
    bool WaitForRequests(size_t count) const { return m_server.WaitForRequests(count); }
    void Stop() { m_server.Stop(); }

private:
    static constexpr const char* HopField = "hop";

    static std::string StatusLine(int status)
    {
        const char* text = status == 200   ? "OK"
                           : status == 302 ? "Found"
                           : status == 404 ? "Not Found"
                                           : "Error";
        return "HTTP/1.0 " + std::to_string(status) + " " + text + "\r\n";
    }

    loopback::Reply Reply(const std::string& request)
    {
        const size_t start = request.find(' ');
        const size_t end = request.find(' ', start + 1);
        const std::string target = request.substr(start + 1, end - start - 1);
        std::lock_guard<std::mutex> lock(m_mutex);
        const std::string hop = QueryField(target, HopField);
        const int hops = hop.empty() ? 0 : std::stoi(hop);
        if (hops < m_redirects) {
            std::string next = target;
            if (!hop.empty())
                next = next.substr(0, next.rfind(std::string("&") + HopField + "="));
            next += std::string("&") + HopField + "=" + std::to_string(hops + 1);
            loopback::Reply reply;
            reply.bytes = StatusLine(302) + "Location: " + next + "\r\n\r\n";
            return reply;
        }
        const std::string op = QueryField(target, "op");
        const Answer* answer = nullptr;
        if (op == "getindex") {
            answer = &m_index;
        } else if (op == "getindexsig") {
            answer = &m_indexSignature;
        } else if (op == "getupdate") {
            const auto found = m_packages.find(PercentDecoded(QueryField(target, "updatename")));
            if (found != m_packages.end())
                answer = &found->second;
        }
        loopback::Reply reply;
        if (answer == nullptr) {
            reply.bytes = StatusLine(404) + "\r\n";
            return reply;
        }
        std::string header = StatusLine(answer->status);
        if (!answer->noLength) {
            const int64_t length =
                static_cast<int64_t>(answer->body.size()) + answer->fillBytes + answer->lengthDelta;
            header += "Content-Length: " + std::to_string(length) + "\r\n";
        }
        header += "\r\n";
        reply.bytes = header + answer->body;
        reply.fillBytes = answer->fillBytes;
        if (answer->dripMilliseconds > 0) {
            reply.dripFrom = header.size();
            reply.dripMilliseconds = answer->dripMilliseconds;
        }
        return reply;
    }

    mutable std::mutex m_mutex;
    Answer m_index = Status(404);
    Answer m_indexSignature = Status(404);
    std::map<std::string, Answer> m_packages;
    int m_redirects = 0;
    // Last: its thread stops before the answers go.
    loopback::HttpServer m_server;
};

} // namespace updatetest
