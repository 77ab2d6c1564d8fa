// The tokenizer's subclass that builds an item tree from what it reports, under the caps of the
// settings (nesting depth and element count). Its items and attribute records go into the root's
// document arena.
#pragma once

#include <cstdint>
#include <memory>

#include "xml/YMLParser.h"

class YXmlItem;
class YXmlArena;

namespace YLibraryInternals {

class YXMLParser final : public YMLParser<YAttribute, YList<YAttribute, 2>>
{
public:
    YXMLParser(YXmlItem& root, YXmlArena& arena) noexcept : m_root(&root), m_arena(arena) {}

    bool OnElement(const YString& name, YList<YAttribute, 2>* attributes, bool closing) override;
    bool OnText(const YString& text) override;
    std::unique_ptr<YAttribute> NewAttribute(YString&& name, YString&& value) override;

private:
    YXmlItem* m_root;
    YXmlArena& m_arena;
    YXmlItem* m_current = nullptr; // the innermost open item
    int32_t m_depth = 0;           // items open, the root included
    int32_t m_elements = 0;
};

} // namespace YLibraryInternals
