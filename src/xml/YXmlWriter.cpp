// Saving item trees as markup: the declaration, then the indented or the compact form.
#include <algorithm>

#include "core/YException.h"
#include "core/YTranslate.h"
#include "io/YAtomicFile.h"
#include "io/YTextWriter.h"
#include "io/YZLibStream.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlEntityTable.h"
#include "xml/YXmlItem.h"

namespace {

// Caps the tabs, not the nesting: items deeper than 32 levels are still written, all at 32 tabs,
// and their text lines at 33.
constexpr int32_t MaxIndentation = 32;
// Text lines of the indented form break at the first blank this far into the line or later.
constexpr int32_t WrapColumn = 60;

YString Tabs(int32_t count)
{
    YString tabs;
    tabs.AppendFill(u'\t', count);
    return tabs;
}

// Runs as each item is reached, so an unnamed item deep in the tree throws after the markup before
// it has already gone to the writer.
void CheckName(const YXmlItem& item)
{
    if (item.name.IsEmpty())
        throw YException(YString::Empty, YTranslate(YString(XmlTexts::EmptyElementName), YString::Empty), 0);
}

// Leaves the tag open, because the caller picks "/>" or ">" by whether the item has content. Only
// attribute values are escaped; names go out as they stand.
void WriteStartTag(YTextWriter& writer, const YXmlItem& item, const YXmlEntityTable& entities)
{
    writer.Write("<");
    writer.Write(item.name);
    for (const YAttribute* attribute : item.GetAttributes()) {
        writer.Write(" ");
        writer.Write(attribute->name);
        writer.Write("=\"");
        writer.Write(entities.EscapeText(attribute->value));
        writer.Write("\"");
    }
}

} // namespace

void YXmlItem::SaveToStream(YStream& stream, bool compact, const YString& encoding) const
{
    YTextWriter writer(stream, encoding);
    YString declaration(XmlTexts::DeclarationStart);
    declaration.Append(encoding);
    declaration.Append(XmlTexts::DeclarationEnd);
    // The declaration names the same encoding the writer was built with, so the two must not be
    // set apart.
    writer.WriteLine(declaration);
    YXmlEntityTable entities;
    // Built once here and passed down the whole recursion.
    entities.BuildLookup();
    if (compact)
        WriteCompact(writer, entities, 0);
    else
        WriteIndented(writer, entities, 0);
    // Here, not in the destructor, so that a failing stream reaches the caller.
    writer.Detach();
}

void YXmlItem::WriteIndented(YTextWriter& writer, const YXmlEntityTable& entities, int32_t indentation) const
{
    CheckName(*this);
    const YString tabs = Tabs(indentation);
    writer.Write(tabs);
    WriteStartTag(writer, *this, entities);
    if (m_subItems.IsEmpty() && text.IsEmpty()) {
        writer.WriteLine("/>");
        return;
    }
    writer.WriteLine(">");
    if (!text.IsEmpty()) {
        const YString escaped = entities.EscapeText(text);
        const YString textTabs = Tabs(indentation + 1);
        const int32_t length = escaped.GetLength();
        int32_t position = 0;
        // Columns count escaped characters without the tabs. With blanks at 10 and 64, the search
        // from 60 finds 64: the first line takes characters 0 to 63, the blank is dropped and the
        // next line starts at 65. A rest without such a blank goes out whole, however long.
        for (;;) {
            writer.Write(textTabs);
            const int32_t blank = escaped.Find(u' ', position + WrapColumn);
            if (blank < 0) {
                writer.WriteLine(escaped.Mid(position, length - position));
                break;
            }
            writer.WriteLine(escaped.Mid(position, blank - position));
            position = blank + 1;
            // When the break was the last character, nothing is left and no empty line is written.
            if (position >= length)
                break;
        }
    }
    for (const YXmlItem* item : m_subItems)
        item->WriteIndented(writer, entities, std::min(indentation + 1, MaxIndentation));
    YString closing = tabs;
    closing.Append("</");
    closing.Append(name);
    closing.Append(">");
    writer.WriteLine(closing);
}

void YXmlItem::WriteCompact(YTextWriter& writer, const YXmlEntityTable& entities, int32_t depth) const
{
    CheckName(*this);
    WriteStartTag(writer, *this, entities);
    if (m_subItems.IsEmpty() && text.IsEmpty()) {
        writer.Write("/>");
    } else {
        writer.Write(">");
        writer.Write(entities.EscapeText(text));
        for (const YXmlItem* item : m_subItems)
            item->WriteCompact(writer, entities, depth + 1);
        writer.Write("</");
        writer.Write(name);
        writer.Write(">");
    }
    // Only the root and its direct sub-items end a line; deeper items run on. A root a holding b
    // and c gives "<a><b/>", "<c/>" and "</a>" on three lines.
    if (depth <= 1)
        writer.WriteLine(YString());
}

void YXmlItem::SaveToFile(const YString& path, bool compact, const YString& encoding) const
{
    YAtomicFile file(path);
    SaveToStream(file.GetStream(), compact, encoding);
    // Reached only when the whole save succeeded; an exception skips it, and the old file stays.
    file.Commit();
}

void YXmlItem::SaveToZLibStream(YStream& stream, const YString& encoding) const
{
    YZLibStream deflated(&stream, true, 100);
    SaveToStream(deflated, true, encoding);
    // Must follow SaveToStream, which has detached its text writer by then, so no markup comes
    // after the end of the deflated data.
    deflated.Finish();
}

void YXmlItem::SaveToZLibFile(const YString& path, const YString& encoding) const
{
    YAtomicFile file(path);
    SaveToZLibStream(file.GetStream(), encoding);
    file.Commit();
}
