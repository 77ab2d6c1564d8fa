// The tokenizer's subclass that builds an item tree from what it reports, under the caps of the
// settings (nesting depth and element count).
#pragma once

#include <cstdint>

#include "xml/YMLParser.h"

class YXmlItem;

namespace YLibraryInternals {

class YXMLParser final : public YMLParser<YAttribute, YList<YAttribute, 2>>
{
public:
    explicit YXMLParser(YXmlItem& root) noexcept : m_root(&root) {}

    bool OnElement(const YString& name, YList<YAttribute, 2>* attributes, bool closing) override;
    bool OnText(const YString& text) override;

private:
    YXmlItem* m_root;
    YXmlItem* m_current = nullptr; // the innermost open item
    int32_t m_depth = 0;           // items open, the root included
    int32_t m_elements = 0;
};

} // namespace YLibraryInternals
