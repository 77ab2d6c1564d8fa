// The markup tokenizer: scans text, start and closing tags with their attributes, declarations,
// comments and CDATA sections, and reports elements and text to its subclass. The XML reader
// builds item trees with it; the rich-text markup parses strings with it.
#pragma once

#include <cstdint>
#include <memory>

#include "core/YList.h"
#include "core/YObject.h"
#include "core/YString.h"
#include "xml/YAttribute.h"
#include "xml/YMarkupReader.h"

template <class TAttribute, class TList> class YMLParser : public YObject
{
public:
    YMLParser() = default;
    ~YMLParser() override = default;

    // Once per start tag (closing false) with its attributes sorted by name (a repeated name's
    // later copies first; more than the settings' cap per element throw), once per closing
    // tag (closing true, empty list), and twice for an empty-element tag. The subclass may take
    // attributes out of the list; what is left is deleted. True stops the scan.
    virtual bool OnElement(const YString& name, TList* attributes, bool closing) = 0;
    // Each text run that is not empty once blanks are collapsed and references decoded, and each
    // CDATA section that is not empty once trimmed. True stops the scan.
    virtual bool OnText(const YString& text);
    // The record of one parsed attribute, from the heap unless the subclass places it elsewhere.
    virtual std::unique_ptr<TAttribute> NewAttribute(YString&& name, YString&& value);

    // True when OnElement stopped the scan, or when at least one markup construct was read.
    bool Parse(YMarkupReader& reader);
};

extern template class YMLParser<YAttribute, YList<YAttribute, 2>>;
