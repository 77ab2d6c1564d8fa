// Fuzz target: signal-generator settings loaded from arbitrary bytes as XML, computed in the mode
// they name, stored again, and computed in the other mode too, with the waveform read back.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "audio/YSignalGenerator.h"
#include "core/YEnumNames.h"
#include "core/YException.h"
#include "xml/YXmlItem.h"

#include "XmlFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    YXmlItem item;
    if (!LoadFuzzXml(data, size, item))
        return 0;
    // Every input starts from the defaults, copied rather than constructed: a constructor draws
    // from the shared random state.
    static const YSignalGenerator* defaults = new YSignalGenerator;
    static YSignalGenerator* generator = new YSignalGenerator;
    *generator = *defaults;
    try {
        generator->LoadSettings(item);
    } catch (const YException&) {
        return 0;
    }
    YXmlItem stored("preset");
    generator->StoreSettings(stored);
    (void)generator->ValueAt(0.3);
    generator->Mode = 1 - generator->Mode;
    generator->ComputeWaveform();
    (void)generator->ValueAt(0.7);
    return 0;
}
