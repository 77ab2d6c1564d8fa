// Fuzz target: an envelope loaded from arbitrary bytes as XML, then built and rendered over its
// range as floats and doubles and asked for single values, forward and after seeking back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/YEnvelope.h"
#include "audio/YEnvelopeComputer.h"
#include "core/YException.h"
#include "xml/YXmlArchive.h"
#include "xml/YXmlItem.h"

#include "XmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXmlItem item;
    if (!LoadFuzzXml(data, size, item))
        return 0;
    YEnvelope envelope;
    envelope.Serialize(YXmlArchive{0, &item});
    YXmlItem stored("Envelope");
    envelope.Serialize(YXmlArchive{1, &stored});

    YEnvelopeComputer computer(envelope);
    constexpr int32_t Count = 257;
    const double dx = (envelope.MaxX - envelope.MinX) / (Count - 1);
    std::vector<float> floats(Count);
    std::vector<double> doubles(Count);
    computer.RenderFloats(floats.data(), envelope.MinX, dx, Count);
    computer.Seek(envelope.MinX);
    computer.RenderDoubles(doubles.data(), envelope.MinX - dx, dx, Count);
    // Single values at points spread over the range and beyond it, out of order.
    for (int32_t k = 0; k < 64; ++k) {
        const double x = envelope.MinX + (envelope.MaxX - envelope.MinX) * ((k * 37) % 101 - 10) / 80.0;
        computer.Seek(x);
        computer.GetValue(x);
    }
    (void)envelope.ValueAt(envelope.MaxX);
    return 0;
}
