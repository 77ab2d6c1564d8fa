// What a form post that a loopback server recorded carries: its body and its fields, decoded.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace postedform {

using Fields = std::vector<std::pair<std::string, std::string>>;

inline std::string PercentDecode(const std::string& text)
{
    std::string result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            result.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
            i += 2;
        } else {
            result.push_back(text[i]);
        }
    }
    return result;
}

// The bytes after the header's blank line.
inline std::string Body(const std::string& request)
{
    const size_t crlf = request.find("\r\n\r\n");
    const size_t lf = request.find("\n\n");
    if (crlf != std::string::npos && (lf == std::string::npos || crlf < lf))
        return request.substr(crlf + 4);
    return lf != std::string::npos ? request.substr(lf + 2) : std::string();
}

// The form fields of the request's body in their order, decoded.
inline Fields PostedFields(const std::string& request)
{
    const std::string body = Body(request);
    Fields fields;
    size_t start = 0;
    while (start < body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string field = body.substr(start, end - start);
        const size_t equals = field.find('=');
        fields.emplace_back(PercentDecode(field.substr(0, equals)),
                            equals == std::string::npos ? std::string() : PercentDecode(field.substr(equals + 1)));
        start = end + 1;
    }
    return fields;
}

} // namespace postedform
