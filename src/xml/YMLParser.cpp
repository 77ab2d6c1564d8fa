// The tokenizer's scan, following the markup one construct at a time.
#include "xml/YMLParser.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "core/YEncoding.h"
#include "core/YSettings.h"
#include "io/YTextReader.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlEntityTable.h"

namespace {

const YString EncodingAttribute("encoding");
const YString CommentEnd("-->");
const YString CDataEnd("]]>");
const YString CDataLabel("CDATA");

// Moves a tag's attributes, gathered in document order, into the list in the order that
// inserting each before the first one not less would give: sorted by name, a repeated name's
// later copies first. One sort instead of a shift per attribute.
template <class TAttribute, class TList>
void PutSorted(std::vector<std::unique_ptr<TAttribute>>& gathered, TList& list)
{
    // Reversing first lets an order-keeping sort put later copies ahead: a=1 b=2 a=3 becomes a=3
    // b=2 a=1 and then a=3 a=1 b=2.
    std::reverse(gathered.begin(), gathered.end());
    const auto less = [](const auto& a, const auto& b) { return YListCompare(*a, *b) < 0; };
    constexpr size_t FewAttributes = 16;
    if (gathered.size() <= FewAttributes) {
        // Insertion keeps equal names in order as the stable sort does, without its buffer.
        for (size_t i = 1; i < gathered.size(); ++i) {
            // The comparison is strict, so an attribute stops behind one of equal name and the
            // reversed order of copies survives.
            for (size_t j = i; j > 0 && less(gathered[j], gathered[j - 1]); --j)
                std::swap(gathered[j], gathered[j - 1]);
        }
    } else {
        std::stable_sort(gathered.begin(), gathered.end(), less);
    }
    list.Grow(list.GetCount() + static_cast<int32_t>(gathered.size()));
    // Ownership passes to the list here; until then the unique pointers free the records if a
    // markup error is thrown in the middle of a tag.
    for (auto& attribute : gathered)
        list.Add(attribute.release());
    gathered.clear();
}

} // namespace

// By default text is ignored and the scan goes on, so a subclass interested only in elements need
// not override this.
template <class TAttribute, class TList> bool YMLParser<TAttribute, TList>::OnText(const YString&)
{
    return false;
}

template <class TAttribute, class TList>
std::unique_ptr<TAttribute> YMLParser<TAttribute, TList>::NewAttribute(YString&& name, YString&& value)
{
    return std::make_unique<TAttribute>(TAttribute{std::move(name), std::move(value)});
}

// Each round reads the text up to the next '<', reports it, and then lets the first delimiter
// after the '<' choose the kind of construct. Malformed markup leaves by an exception from
// YThrowMarkupError, so the result only tells whether anything was read or OnElement asked to
// stop.
template <class TAttribute, class TList> bool YMLParser<TAttribute, TList>::Parse(YMarkupReader& reader)
{
    // Codes up to 32 stay blank. A '?' and an apostrophe are ordinary characters, which is why
    // "?xml" arrives as one token and a lone "?" can be recognised at the end of a declaration.
    reader.SetClasses(nullptr, "<>\"/!=");
    const YXmlEntityTable entities;
    TList attributes;
    std::vector<std::unique_ptr<TAttribute>> gathered;
    int32_t constructs = 0;
    for (;;) {
        YString text = reader.ReadTextUntil(u'<');
        entities.DecodeInPlace(text);
        // A stop asked for by OnText before the first construct gives false, unlike a stop by
        // OnElement.
        if (!text.IsEmpty() && OnText(text))
            return constructs > 0;
        if (reader.IsAtEnd())
            return constructs > 0;

        const YChar delimiter = reader.ReadDelimiter();
        if (delimiter == 0) {
            // A start tag, a declaration or an empty-element tag.
            const YString name = reader.ReadToken();
            // Other delimiters were sorted out above, so the name is empty only when the input
            // ends after the '<'.
            if (name.IsEmpty())
                YThrowMarkupError(XmlTexts::NoElementName);
            const bool declaration = name.GetChar(0) == u'?';
            bool closing = false;
            gathered.clear();
            for (;;) {
                const YChar next = reader.ReadDelimiter();
                if (next == u'/') {
                    if (reader.ReadDelimiter() != u'>')
                        YThrowMarkupError(XmlTexts::InvalidElementFinishing);
                    // The attributes must be in the list before the opening report. This empties
                    // the gathered vector, so the second PutSorted after the loop adds nothing,
                    // and the closing report gets the same list with whatever the subclass left in
                    // it.
                    PutSorted(gathered, attributes);
                    if (OnElement(name, &attributes, false))
                        return true;
                    closing = true;
                    break;
                }
                if (next == u'>')
                    break;
                if (next != 0)
                    YThrowMarkupError(XmlTexts::SpecialCharacterForAttribute);
                YString attributeName = reader.ReadToken();
                if (attributeName == "?") {
                    if (reader.ReadDelimiter() != u'>')
                        YThrowMarkupError(XmlTexts::InvalidSpecialElement);
                    closing = true;
                    break;
                }
                // A name without '=' is refused. This also ends a tag cut off by the end of the
                // input: the name is then empty and no delimiter follows.
                if (reader.ReadDelimiter() != u'=')
                    YThrowMarkupError(XmlTexts::InvalidCharacterForAttribute);
                YString value;
                const YChar opening = reader.ReadDelimiter();
                if (opening == u'"')
                    value = reader.ReadUntil(u'"', false);
                else if (opening == 0 && declaration && reader.ReadIfNext(u'\''))
                    value = reader.ReadUntil(u'\'', false); // as other tools write the declaration
                else
                    value = reader.ReadToken(); // unquoted; apostrophes are ordinary characters
                // Checked before adding, so an element may have exactly the cap and fails on the
                // next one.
                if (static_cast<int32_t>(gathered.size()) >= YSettings::MaxXmlAttributes)
                    YThrowMarkupError(XmlTexts::TooManyAttributes, YSettings::MaxXmlAttributes);
                // References are decoded only after the value has been cut out, so a &quot; inside
                // it cannot end it early.
                entities.DecodeInPlace(value);
                gathered.push_back(NewAttribute(std::move(attributeName), std::move(value)));
            }
            PutSorted(gathered, attributes);
            if (declaration) {
                // A declaration is not reported; its encoding applies to the lines read from now.
                const int32_t index = attributes.FindSorted(EncodingAttribute);
                // The lookup depends on the sorted order made by PutSorted. A reader over a string
                // has no text reader and nothing to switch.
                if (index >= 0 && reader.GetTextReader() != nullptr)
                    reader.GetTextReader()->SetCodec(YEncoding::GetCodec(attributes[index]->value));
            } else if (OnElement(name, &attributes, closing)) {
                return true;
            }
            attributes.Clear();
            ++constructs;
        } else if (delimiter == u'/') {
            const YString name = reader.ReadToken();
            // A closing tag holds a name and nothing else; attributes in it are an error.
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
                // The content is not passed through the entity table, so &amp; stays five
                // characters here, while in ordinary text it becomes one.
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

// The member bodies are visible only in this source, so another pair of attribute and list types
// needs its own instantiation here, matched by an extern declaration in the header.
template class YMLParser<YAttribute, YList<YAttribute, 2>>;
