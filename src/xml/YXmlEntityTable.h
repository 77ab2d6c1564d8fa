// The six character references of XML text, decoded by the reader and produced by the writer.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YString.h"

struct YXmlEntity
{
    uint8_t code;     // the character
    const char* name; // between '&' and ';'
};

class YXmlEntityTable
{
public:
    // &amp; &lt; &gt; &apos; &quot; &#10;, in this order.
    static constexpr int32_t XmlEntityCount = 6;
    static const YXmlEntity XmlEntities[XmlEntityCount];

    YXmlEntityTable() noexcept : YXmlEntityTable(XmlEntities, XmlEntityCount) {}
    YXmlEntityTable(const YXmlEntity* entries, int32_t count) noexcept;
    ~YXmlEntityTable();
    YXmlEntityTable(const YXmlEntityTable&) = delete;
    YXmlEntityTable& operator=(const YXmlEntityTable&) = delete;

    // References of the table replaced by their characters (names compared without regard to
    // case, the character after the name taken as the ';'); others stay as written. A replaced
    // character is never looked at again, so "&amp;lt;" gives "&lt;".
    YString Decode(const YString& text) const;
    // The same on the text itself, in its own block when no other string shares it.
    void DecodeInPlace(YString& text) const;

    // The per-character lookup of the writer: a flag and the reference text per code 0-255.
    void BuildLookup();
    void FreeLookup() noexcept;
    bool HasLookup() const noexcept { return m_lookup != nullptr; }

    // Every character of the table replaced by its reference, through the lookup when built.
    YString EscapeText(const YString& text) const;
    // The same through the lookup, which must be built.
    YString Escape(const YString& text) const;

    int32_t GetCount() const noexcept { return m_count; }
    const YXmlEntity* GetEntries() const noexcept { return m_entries; }

private:
    struct Lookup;

    // Decodes into result (the text's own characters allowed); gives the result's length.
    int32_t DecodeInto(const YString& text, YChar* result) const;

    int32_t m_count;
    const YXmlEntity* m_entries;
    std::unique_ptr<Lookup> m_lookup;
};
