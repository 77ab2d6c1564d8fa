// Fuzz target: the XML reader over arbitrary bytes, then the writer over whatever it built.
#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "xml/YXmlItem.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    YMemoryStream source;
    source.Write(data, static_cast<int32_t>(size));
    source.Seek(0, YStream::FromStart);
    YXmlItem item;
    try {
        if (!item.LoadFromStream(source))
            return 0;
    } catch (const YException&) {
        return 0; // a clear error is the expected answer to bad input
    }
    try {
        YMemoryStream saved;
        item.SaveToStream(saved, true, "utf-8");
        saved.Seek(0, YStream::FromStart);
        YXmlItem again;
        again.LoadFromStream(saved);
    } catch (const YException&) {
        // Names the reader accepts may still be refused by the writer (an empty one).
    }
    return 0;
}
