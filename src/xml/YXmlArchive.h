// One serialisation routine per object runs in both directions through an archive: storing values
// into an XML element or loading them from it. YXmlDocument is a storing archive that owns its
// root element and writes it out whole.
#pragma once

#include <cstdint>

#include "core/YList.h"
#include "core/YString.h"
#include "xml/YXmlItem.h"

struct YEnvelopePoint;

// A plain value made on the stack; a nested object gets a new archive {same flag, sub-item}.
struct YXmlArchive
{
    uint8_t store = 0; // non-zero stores values into the item, zero loads them from it
    YXmlItem* item = nullptr;

    bool IsStoring() const noexcept { return store != 0; }

    // Attributes prefix + (first + i): floats with six decimals. On load a sub-item of that name
    // gives its required "value" instead; a missing value loads as 0.
    void SerializeFloatRange(float* values, int32_t count, const YString& prefix, int32_t first) const;
    // Exactly 32 floats.
    void SerializeFloats(float* values, const YString& prefix, int32_t first) const;
    // Only bytes that differ from the default (zero against non-zero) are written; a missing one
    // loads as the default.
    void SerializeFlags(uint8_t* flags, int32_t count, const YString& prefix, int32_t first,
                        uint8_t defaultFlag) const;
    // One sub-item of that name per point, appended; loading appends a point per sub-item, after
    // emptying the list when asked to.
    void SerializeEnvelopePoints(YList<YEnvelopePoint, 2>& points, const YString& elementName,
                                 bool clear) const;
};

class YXmlDocument : public YXmlArchive
{
public:
    explicit YXmlDocument(const YString& rootName);
    ~YXmlDocument();
    YXmlDocument(const YXmlDocument&) = delete;
    YXmlDocument& operator=(const YXmlDocument&) = delete;

    YXmlItem& GetRoot() noexcept { return m_root; }
    const YXmlItem& GetRoot() const noexcept { return m_root; }

    // The root through zlib, declared "utf-8".
    void SaveToZLibFile(const YString& path) const;

private:
    YXmlItem m_root;
};
