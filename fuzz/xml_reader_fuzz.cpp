// Fuzz target: the XML reader over arbitrary bytes, then the writer over whatever it built.
#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "xml/YXmlItem.h"

#include "XmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXmlItem item;
    if (!LoadFuzzXml(data, size, item))
        return 0;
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
