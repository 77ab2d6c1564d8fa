// Decoding and escaping of the XML character references.
#include "xml/YXmlEntityTable.h"

#include <cstring>

const YXmlEntity YXmlEntityTable::XmlEntities[XmlEntityCount] = {
    {'&', "amp"}, {'<', "lt"}, {'>', "gt"}, {'\'', "apos"}, {'"', "quot"}, {10, "#10"},
};

struct YXmlEntityTable::Lookup
{
    uint8_t flags[256] = {};
    YString texts[256];
};

YXmlEntityTable::YXmlEntityTable(const YXmlEntity* entries, int32_t count) noexcept
    : m_count(count), m_entries(entries)
{
}

YXmlEntityTable::~YXmlEntityTable() = default;

YString YXmlEntityTable::Decode(const YString& text) const
{
    if (text.Find(u'&') < 0)
        return text;
    // A reference never gives more characters than it takes: the result fits the text's length.
    YString decoded;
    decoded.Reserve(text.GetLength() + 1);
    decoded.SetLength(DecodeInto(text, decoded.GetWritableText()));
    return decoded;
}

void YXmlEntityTable::DecodeInPlace(YString& text) const
{
    if (text.Find(u'&') < 0)
        return;
    if (text.GetBlockReferenceCount() != 1) {
        text = Decode(text);
        return;
    }
    text.SetLength(DecodeInto(text, text.GetWritableText()));
}

int32_t YXmlEntityTable::DecodeInto(const YString& text, YChar* result) const
{
    // One pass that gives what replacing each reference in place would: the search goes on
    // right after the character that replaced a reference, or after an unknown '&'. Each write
    // lands at or before the position just read, so the result may be the text's own block.
    const int32_t length = text.GetLength();
    const YChar* chars = text.IsLiteral() ? nullptr : text.GetUtf16Text();
    int32_t count = 0;
    int32_t i = 0;
    while (i < length) {
        const YChar ch = chars != nullptr ? chars[i] : text.GetChar(i);
        if (ch != u'&') {
            result[count++] = ch;
            ++i;
            continue;
        }
        const int32_t after = i + 1;
        const YXmlEntity* match = nullptr;
        int32_t nameLength = 0;
        for (int32_t e = 0; e < m_count; ++e) {
            nameLength = static_cast<int32_t>(std::strlen(m_entries[e].name));
            if (YString::CompareNoCase(text, after, YString(m_entries[e].name), 0, nameLength) == 0) {
                match = &m_entries[e];
                break;
            }
        }
        if (match == nullptr) {
            result[count++] = ch;
            i = after;
            continue;
        }
        result[count++] = static_cast<YChar>(match->code);
        // The name and the one character after it (the ';', not examined) go.
        const int32_t next = after + nameLength + 1;
        i = next < length ? next : length;
    }
    return count;
}

void YXmlEntityTable::BuildLookup()
{
    auto lookup = std::make_unique<Lookup>();
    for (int32_t e = 0; e < m_count; ++e) {
        const uint8_t code = m_entries[e].code;
        lookup->flags[code] = 1;
        YString reference("&");
        reference.Append(m_entries[e].name);
        reference.Append(";");
        lookup->texts[code] = reference;
    }
    m_lookup = std::move(lookup);
}

void YXmlEntityTable::FreeLookup() noexcept
{
    m_lookup.reset();
}

YString YXmlEntityTable::EscapeText(const YString& text) const
{
    if (m_lookup != nullptr)
        return Escape(text);
    YString result = text;
    for (int32_t e = 0; e < m_count; ++e) {
        YString reference("&");
        reference.Append(m_entries[e].name);
        reference.Append(";");
        result.ReplaceChar(static_cast<YChar>(m_entries[e].code), reference);
    }
    return result;
}

YString YXmlEntityTable::Escape(const YString& text) const
{
    const Lookup& lookup = *m_lookup;
    const int32_t length = text.GetLength();
    int32_t first = 0;
    while (first < length) {
        const YChar ch = text.GetChar(first);
        if (ch < 256 && lookup.flags[ch] != 0)
            break;
        ++first;
    }
    if (first == length)
        return text; // nothing to replace: the text is shared, not copied
    YString result = text.Mid(0, first);
    constexpr int32_t StageSize = 1024;
    YChar stage[StageSize];
    int32_t staged = 0;
    auto flush = [&]() {
        result.AppendUtf16(stage, staged);
        staged = 0;
    };
    for (int32_t i = first; i < length; ++i) {
        const YChar ch = text.GetChar(i);
        if (ch < 256 && lookup.flags[ch] != 0) {
            flush();
            result.Append(lookup.texts[ch]);
            continue;
        }
        if (staged == StageSize)
            flush();
        stage[staged++] = ch;
    }
    flush();
    return result;
}
