// Fuzz target: message templates and their reverse, the scanner, over arbitrary patterns and
// texts. A number formatted alone must scan back to itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YScanner.h"
#include "core/YString.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 8 || size > 1 << 14)
        return 0;
    int64_t number = 0;
    std::memcpy(&number, data, sizeof number);
    const std::string rest(reinterpret_cast<const char*>(data + 8), size - 8);
    const size_t split = rest.find('\n');
    const YString pattern = YString::FromUtf8(rest.substr(0, split));
    const YString text =
        YString::FromUtf8(split == std::string::npos ? std::string() : rest.substr(split + 1));

    try {
        YFormatter formatter(pattern);
        formatter << number << text << static_cast<double>(number) / 7.0 << static_cast<uint64_t>(number)
                  << "x";
        formatter.ToString();
    } catch (const YException&) {
        // An argument specification cut off at the end is refused.
    }
    try {
        YScanner scanner(pattern, text);
        int64_t wide = 0;
        int32_t narrow = 0;
        int16_t small = 0;
        uint8_t byte = 0;
        double real = 0;
        scanner >> wide >> narrow >> small >> byte >> real;
    } catch (const YException&) {
    }

    const YString formatted = (YFormatter(YString("<{0}>")) << number).ToString();
    int64_t scanned = number == 0 ? 1 : 0;
    YScanner(YString("<{0}>"), formatted) >> scanned;
    if (scanned != number)
        std::abort();
    return 0;
}
