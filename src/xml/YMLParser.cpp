// The tokenizer's scan, following the markup one construct at a time.
#include "xml/YMLParser.h"

#include <memory>

#include "core/YEncoding.h"
#include "io/YTextReader.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlEntityTable.h"

namespace {

const YString EncodingAttribute("encoding");
const YString CommentEnd("-->");
const YString CDataEnd("]]>");
const YString CDataLabel("CDATA");

} // namespace

template <class TAttribute, class TList> bool YMLParser<TAttribute, TList>::OnText(const YString&)
{
    return false;
}

template <class TAttribute, class TList>
int32_t YMLParser<TAttribute, TList>::SortedPlace(const TList& list, const TAttribute& attribute)
{
    // Binary search for the same place a linear scan would find; the list is always sorted.
    int32_t low = 0;
    int32_t high = list.GetCount();
    while (low < high) {
        const int32_t middle = low + (high - low) / 2;
        if (YListCompare(*list[middle], attribute) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return low;
}

template <class TAttribute, class TList> bool YMLParser<TAttribute, TList>::Parse(YMarkupReader& reader)
{
    reader.SetClasses(nullptr, "<>\"/!=");
    const YXmlEntityTable entities;
    TList attributes;
    int32_t constructs = 0;
    for (;;) {
        YString text = entities.Decode(reader.ReadTextUntil(u'<'));
        if (!text.IsEmpty() && OnText(text))
            return constructs > 0;
        if (reader.IsAtEnd())
            return constructs > 0;

        const YChar delimiter = reader.ReadDelimiter();
        if (delimiter == 0) {
            // A start tag, a declaration or an empty-element tag.
            const YString name = reader.ReadToken();
            if (name.IsEmpty())
                YThrowMarkupError(XmlTexts::NoElementName);
            bool closing = false;
            for (;;) {
                const YChar next = reader.ReadDelimiter();
                if (next == u'/') {
                    if (reader.ReadDelimiter() != u'>')
                        YThrowMarkupError(XmlTexts::InvalidElementFinishing);
                    if (OnElement(name, &attributes, false))
                        return true;
                    closing = true;
                    break;
                }
                if (next == u'>')
                    break;
                if (next != 0)
                    YThrowMarkupError(XmlTexts::SpecialCharacterForAttribute);
                const YString attributeName = reader.ReadToken();
                if (attributeName == "?") {
                    if (reader.ReadDelimiter() != u'>')
                        YThrowMarkupError(XmlTexts::InvalidSpecialElement);
                    closing = true;
                    break;
                }
                if (reader.ReadDelimiter() != u'=')
                    YThrowMarkupError(XmlTexts::InvalidCharacterForAttribute);
                YString value;
                if (reader.ReadDelimiter() == u'"')
                    value = reader.ReadUntil(u'"', false);
                else
                    value = reader.ReadToken(); // unquoted; apostrophes are ordinary characters
                auto attribute =
                    std::make_unique<TAttribute>(TAttribute{attributeName, entities.Decode(value)});
                attributes.Insert(SortedPlace(attributes, *attribute), attribute.get());
                attribute.release();
            }
            if (name.GetChar(0) == u'?') {
                // A declaration is not reported; its encoding applies to the lines read from now.
                const int32_t index = attributes.FindSorted(EncodingAttribute);
                if (index >= 0 && reader.GetTextReader() != nullptr)
                    reader.GetTextReader()->SetCodec(YEncoding::GetCodec(attributes[index]->value));
            } else if (OnElement(name, &attributes, closing)) {
                return true;
            }
            attributes.Clear();
            ++constructs;
        } else if (delimiter == u'/') {
            const YString name = reader.ReadToken();
            if (reader.ReadDelimiter() != u'>')
                YThrowMarkupError(XmlTexts::InvalidClosingSyntax);
            attributes.Clear();
            if (OnElement(name, &attributes, true))
                return true;
            ++constructs;
        } else if (delimiter == u'!') {
            const YChar kind = reader.ReadNonBlank();
            if (kind == u'-') {
                reader.ReadUntilSequence(CommentEnd);
            } else if (kind == u'[') {
                const YString label = reader.ReadTextUntil(u'[');
                YString content = reader.ReadUntilSequence(CDataEnd);
                if (YString::CompareNoCase(label, CDataLabel) == 0) {
                    content.Trim();
                    if (!content.IsEmpty())
                        OnText(content);
                }
            } else {
                reader.ReadUntil(u'>', true); // a document type or other declaration
            }
            ++constructs;
        } else {
            ++constructs; // a stray delimiter after '<'
        }
    }
}

template class YMLParser<YAttribute, YList<YAttribute, 2>>;
