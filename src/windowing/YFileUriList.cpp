/*
 * Splits a URI list into lines and turns each acceptable line into a local path, keeping the order
 * of the list. An address passes one check after another, and the first that fails drops that line
 * alone. Scheme, host and path are judged on the raw text and only then are the escapes decoded,
 * so an escaped "?" or "/" cannot change how the address is split. No state is kept between calls.
 */
#include "windowing/YFileUriList.h"

#include <optional>
#include <string>

namespace {

bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale; other bytes must
        // match exactly.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The bytes the escapes stand for; nothing when an escape is broken.
std::optional<std::string> PercentDecoded(std::string_view text)
{
    std::string bytes;
    bytes.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            bytes.push_back(text[i]);
            continue;
        }
        // Both digits must lie inside the text: "%4" is refused, while "%41" gives 4 * 16 + 1 =
        // 65, the letter A.
        if (i + 2 >= text.size()) {
            return std::nullopt;
        }
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return bytes;
}

// Looks at the decoded name, because an escape such as "%0A" brings in a character that the raw
// line did not show.
bool HoldsControlCharacter(const YString& name)
{
    for (int32_t i = 0; i < name.GetLength(); ++i) {
        const YChar c = name[i];
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) {
            return true;
        }
    }
    return false;
}

// The local name of one address, or nothing.
std::optional<YString> FileNameOf(std::string_view address, std::string_view hostName)
{
    constexpr std::string_view Scheme = "file:";
    if (address.size() < Scheme.size() || !EqualNoCase(address.substr(0, Scheme.size()), Scheme)) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(Scheme.size());
    if (rest.substr(0, 2) == "//") {
        // An authority: this computer's only.
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualNoCase(host, "localhost") && !EqualNoCase(host, hostName)) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
    // A query or fragment names no part of a file.
    if (rest.empty() || rest.front() != '/' || rest.find_first_of("?#") != std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::string> bytes = PercentDecoded(rest);
    if (!bytes) {
        return std::nullopt;
    }
    YString name = YString::FromUtf8(*bytes);
    if (HoldsControlCharacter(name)) {
        return std::nullopt;
    }
    return name;
}

} // namespace

std::vector<YString> YFileNamesOfUriList(std::string_view list, std::string_view hostName)
{
    std::vector<YString> names;
    while (!list.empty()) {
        const size_t end = list.find('\n');
        std::string_view line = list.substr(0, end);
        // The last line may lack a line feed. npos + 1 wraps to 0, so without this case the same
        // text would be read forever.
        list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (std::optional<YString> name = FileNameOf(line, hostName)) {
            names.push_back(*name);
        }
    }
    return names;
}
