// Helpers of the XML tests: documents from and to byte strings, and a one-line dump of a tree
// that tables compare against.
#pragma once

#include <string>

#include <gtest/gtest.h>

#include "core/YException.h"
#include "io/StreamTestSupport.h"
#include "io/YMemoryStream.h"
#include "xml/YXmlItem.h"

namespace xmltest {

// name[attr=value,...]"text"(sub-items) with empty parts left out; UTF-8.
inline std::string Dump(const YXmlItem& item)
{
    std::string out = item.name.ToStdUtf8();
    if (item.GetAttributeCount() > 0) {
        out += "[";
        for (int32_t i = 0; i < item.GetAttributeCount(); ++i) {
            if (i > 0)
                out += ",";
            out += item.GetAttributeAt(i).name.ToStdUtf8() + "=" + item.GetAttributeAt(i).value.ToStdUtf8();
        }
        out += "]";
    }
    if (!item.text.IsEmpty())
        out += "\"" + item.text.ToStdUtf8() + "\"";
    if (item.GetSubItemCount() > 0) {
        out += "(";
        for (int32_t i = 0; i < item.GetSubItemCount(); ++i) {
            if (i > 0)
                out += ",";
            out += Dump(*item.GetSubItem(i));
        }
        out += ")";
    }
    return out;
}

inline void Load(YMemoryStream& stream, const std::string& bytes)
{
    stream.Write(bytes.data(), static_cast<int32_t>(bytes.size()));
    stream.Seek(0, YStream::FromStart);
}

inline std::string Bytes(YMemoryStream& stream)
{
    YSharedByteBlock block = stream.GetSharedBlock();
    return std::string(reinterpret_cast<const char*>(block.GetData()), static_cast<size_t>(stream.GetSize()));
}

// Loads the bytes into the item; gives LoadFromStream's result.
inline bool Parse(YXmlItem& item, const std::string& bytes)
{
    YMemoryStream stream;
    Load(stream, bytes);
    return item.LoadFromStream(stream);
}

inline std::string Save(const YXmlItem& item, bool compact, const char* encoding = "utf-8")
{
    YMemoryStream stream;
    item.SaveToStream(stream, compact, YString(encoding));
    return Bytes(stream);
}

// The message that a reader syntax failure carries.
inline std::string SyntaxError(const std::string& detail)
{
    return "Invalid file contents. " + detail;
}

inline std::string Nested(int depth)
{
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<e" + std::to_string(i) + ">";
    return text;
}

} // namespace xmltest
