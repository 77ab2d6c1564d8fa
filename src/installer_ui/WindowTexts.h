// How the installer's windows show texts: one line of text, STML markup, a text as written for a
// markup, lines for a markup, a pattern filled with one argument, and the failure that carries a
// message alone.
#pragma once

#include <vector>

#include "controls/YContent.h"
#include "controls/YTextLayout.h"
#include "core/YException.h"
#include "core/YFormatter.h"
#include "core/YString.h"
#include "xml/YXmlEntityTable.h"

namespace windowtexts {

constexpr uint8_t OneLine = YTextLayout::SingleLine | YTextLayout::CenterV;

inline YContent Line(const YString& text)
{
    return YContent::FromText(text, OneLine);
}

// A line whose text changes while it shows: what its place cannot hold ends with an ellipsis.
inline YContent ShortenedLine(const YString& text)
{
    return YContent::FromText(text, OneLine | YTextLayout::EndEllipsis);
}

inline YContent Markup(const YString& markup)
{
    YContent content;
    content.Edit().SetSTML(markup);
    return content;
}

// The text as written, for a markup (a path may hold what markup reads, such as "&" or "<b>"),
// each of its lines a paragraph.
inline YString AsMarkup(const YString& text)
{
    YString escaped = YXmlEntityTable().EscapeText(text);
    escaped.ReplaceNoCase(YString("&#10;"), YString("<p>"));
    return escaped;
}

// The texts one a line, as written, for a markup pattern (the files a run could not delete).
inline YString MarkupLines(const std::vector<YString>& lines)
{
    YString joined;
    for (const YString& line : lines) {
        if (!joined.IsEmpty())
            joined.Append("<p>");
        joined.Append(AsMarkup(line));
    }
    return joined;
}

inline YString Filled(const YString& pattern, const YString& argument)
{
    return (YFormatter(pattern) << argument).ToString();
}

[[noreturn]] inline void Fail(const YString& message)
{
    throw YException(YString::Empty, message, 0);
}

} // namespace windowtexts
