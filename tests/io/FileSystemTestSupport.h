// Helpers of the file-system tests: files made and read with the standard library, and a
// script of injected faults for the file operations.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "core/YString.h"
#include "io/YFile.h"

namespace fstest {

namespace fs = std::filesystem;

inline YString Y(const std::string& text)
{
    return YString::FromUtf8(text);
}

inline std::string S(const YString& text)
{
    return text.ToStdUtf8();
}

inline void WriteText(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The file's bytes ("" when it cannot be read), read at their known size: the setup programs
// that tests read are tens of megabytes, which a growing buffer would copy several times over.
inline std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::error_code unknown;
    const std::uintmax_t size = fs::is_regular_file(path, unknown) ? fs::file_size(path, unknown) : 0;
    std::string text(unknown ? 0 : static_cast<size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    // What the size did not tell (a file that grew, or one of the system's that gives none).
    char more[4096];
    while (in.read(more, sizeof more) || in.gcount() > 0)
        text.append(more, static_cast<size_t>(in.gcount()));
    return text;
}

// Whether the two files hold the same bytes (a file that cannot be read holding none), compared
// piece by piece rather than each read whole.
inline bool SameBytes(const std::string& first, const std::string& second)
{
    std::ifstream a(first, std::ios::binary);
    std::ifstream b(second, std::ios::binary);
    std::vector<char> x(1 << 16);
    std::vector<char> y(1 << 16);
    for (;;) {
        a.read(x.data(), static_cast<std::streamsize>(x.size()));
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        if (a.gcount() != b.gcount() || !std::equal(x.begin(), x.begin() + a.gcount(), y.begin()))
            return false;
        if (a.gcount() == 0)
            return true;
    }
}

inline bool IsThere(const std::string& path)
{
    std::error_code ignored;
    return fs::symlink_status(path, ignored).type() != fs::file_type::not_found;
}

// The message text with "{0}" and "{1}" filled, then a blank and the system's text when given.
inline std::string Message(const char* text, const std::string& first, const std::string& second = "",
                           int error = 0)
{
    std::string result = text;
    const std::string arguments[] = {first, second};
    for (int i = 0; i < 2; ++i) {
        const std::string mark = "{" + std::to_string(i) + "}";
        const size_t at = result.find(mark);
        if (at != std::string::npos) {
            result.replace(at, mark.size(), arguments[i]);
        }
    }
    if (error != 0) {
        result += " ";
        result += std::strerror(error);
    }
    return result;
}

// Runs the action and gives the message of the YException it throws (code 0, no context), or
// "no exception".
template <class Action> std::string ThrownMessage(Action&& action)
{
    try {
        action();
    } catch (const YException& error) {
        EXPECT_TRUE(error.GetContext().IsEmpty());
        return error.GetMessage().ToStdUtf8();
    }
    return "no exception";
}

// Makes chosen file operations fail while it lives, and records every call the hook saw and
// every wait of the retries (without waiting).
class FaultScript
{
public:
    struct Call
    {
        YFile::FaultPoint point;
        std::string path;
    };
    // Answers with an error number for a call, or 0 to let it run.
    using Rule = std::function<int(YFile::FaultPoint point, const std::string& path, int callIndex)>;

    explicit FaultScript(Rule rule = nullptr) : m_rule(std::move(rule))
    {
        YFile::SetFaultHook([this](YFile::FaultPoint point, const YString& path) {
            m_calls.push_back({point, path.ToStdUtf8()});
            return m_rule ? m_rule(point, path.ToStdUtf8(), static_cast<int>(m_calls.size()) - 1) : 0;
        });
        YFile::SetSleepHook([this](int32_t milliseconds) { m_sleeps.push_back(milliseconds); });
    }
    ~FaultScript()
    {
        YFile::SetFaultHook(nullptr);
        YFile::SetSleepHook(nullptr);
    }
    FaultScript(const FaultScript&) = delete;
    FaultScript& operator=(const FaultScript&) = delete;

    // Always fails the calls of one kind with that error.
    static Rule Always(YFile::FaultPoint failing, int error)
    {
        return [failing, error](YFile::FaultPoint point, const std::string&, int) {
            return point == failing ? error : 0;
        };
    }

    int CountOf(YFile::FaultPoint point) const
    {
        int count = 0;
        for (const Call& call : m_calls) {
            count += call.point == point ? 1 : 0;
        }
        return count;
    }
    const std::vector<Call>& Calls() const { return m_calls; }
    const std::vector<int32_t>& Sleeps() const { return m_sleeps; }

private:
    Rule m_rule;
    std::vector<Call> m_calls;
    std::vector<int32_t> m_sleeps;
};

} // namespace fstest
