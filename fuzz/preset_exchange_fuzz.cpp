// Fuzz target: the bytes of an exchange server's receive reply, read as zlib-compressed or plain
// XML, filtered against a local index, merged into a small local document, which is then reduced to
// what it would send and written as the send request's data.
#include <cstddef>
#include <cstdint>

#include "core/YException.h"
#include "io/YMemoryStream.h"
#include "presets/YPresetExchange.h"
#include "presets/YPresetMerge.h"
#include "xml/YXmlItem.h"

#include "XmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 1 << 20)
        return 0;
    YXmlItem local;
    const char localText[] = "<presets ExchangeIndex=\"2\"><preset name=\"Own\" value=\"1\"/>"
                             "<preset name=\"Old\" ExchangeIndex=\"1\"/><Directory Name=\"D\">"
                             "<preset name=\"Inner\"/><Directory Name=\"E\"/></Directory></presets>";
    if (!LoadFuzzXml(reinterpret_cast<const uint8_t*>(localText), sizeof localText - 1, local))
        return 0;
    YMemoryStream body;
    body.Write(data, static_cast<int32_t>(size));
    body.Seek(0, YStream::FromStart);
    try {
        YXmlItem reply;
        YPresetExchange::ReadReply(body, reply);
        int32_t maxIndex = 0;
        if (!YPresetExchange::FilterReply(reply, 2, maxIndex))
            return 0;
        YMergePresets(local, reply, maxIndex);
        YXmlItem send;
        YPresetExchange::MakeSendDocument(local, send);
        YMemoryStream packed;
        send.SaveToZLibStream(packed, YString("utf-8"));
        (void)packed.ToHexText(true);
    } catch (const YException&) {
        // A clear error is the expected answer to most inputs.
    }
    return 0;
}
