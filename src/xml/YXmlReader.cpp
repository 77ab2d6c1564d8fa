// Loading documents into item trees: the tree builder and the loading entry points.
#include <memory>
#include <utility>

#include "core/YEncoding.h"
#include "core/YException.h"
#include "core/YSettings.h"
#include "core/YTranslate.h"
#include "io/YStdFileStream.h"
#include "io/YTextReader.h"
#include "io/YZLibStream.h"
#include "xml/XmlTexts.h"
#include "xml/YMarkupReader.h"
#include "xml/YXMLParser.h"
#include "xml/YXmlItem.h"

namespace YLibraryInternals {

bool YXMLParser::OnElement(const YString& name, YList<YAttribute, 2>* attributes, bool closing)
{
    if (closing) {
        if (m_current == nullptr || YString::CompareNoCase(name, m_current->name) != 0)
            YThrowMarkupError(XmlTexts::InvalidClosingName);
        if (m_current == m_root) {
            m_current = nullptr;
            return true; // the document is complete
        }
        m_current = m_current->GetParent();
        --m_depth;
        return false;
    }
    if (++m_elements > YSettings::MaxXmlElements)
        YThrowMarkupError(XmlTexts::TooManyElements, YSettings::MaxXmlElements);
    if (m_current == nullptr) {
        m_root->name = name;
        m_current = m_root;
        m_depth = 1;
    } else {
        if (m_depth >= YSettings::MaxXmlDepth)
            YThrowMarkupError(XmlTexts::NestedTooDeeply, YSettings::MaxXmlDepth);
        m_current = m_current->AddSubItem(new (m_arena) YXmlItem(name));
        ++m_depth;
    }
    m_current->TakeAttributes(*attributes);
    return false;
}

bool YXMLParser::OnText(const YString& text)
{
    // Trimmed without a copy unless something is cut off; blanks alone are no text.
    int32_t end = text.GetLength();
    while (end > 0 && text.GetChar(end - 1) <= 32)
        --end;
    if (end == 0)
        return false;
    int32_t start = 0;
    while (text.GetChar(start) <= 32)
        ++start;
    const YString trimmed = start == 0 && end == text.GetLength() ? text : text.Mid(start, end - start);
    if (m_current == nullptr)
        throw YException(YString::Empty, YTranslate(YString(XmlTexts::TextOutsideElement), YString::Empty),
                         0);
    if (m_current->text.IsEmpty()) {
        m_current->text = trimmed;
        return false;
    }
    m_current->text.Append(" ");
    m_current->text.Append(trimmed);
    return false;
}

std::unique_ptr<YAttribute> YXMLParser::NewAttribute(YString&& name, YString&& value)
{
    return std::unique_ptr<YAttribute>(new (m_arena) YAttribute{std::move(name), std::move(value)});
}

} // namespace YLibraryInternals

namespace {

// The reader starts as UTF-8; a stream that begins with the UTF-16 byte-order mark is read as
// UTF-16 from the start, since its declaration could not be read otherwise. Bytes that are no
// mark stay in the buffer for the first line.
void DetectByteOrderMark(YTextReader& reader, YStream& stream)
{
    int32_t got = 0;
    while (got < 2 && got < reader.capacity) {
        const int32_t read = stream.Read(reader.buffer + got, 2 - got);
        if (read <= 0)
            break;
        got += read;
    }
    reader.filled = got;
    reader.position = 0;
    if (got == 2 && reader.buffer[0] == 0xFF && reader.buffer[1] == 0xFE) {
        reader.position = 2;
        reader.SetCodec(YEncoding::GetUTF16Codec());
    }
}

// The two bytes a zlib stream begins with: deflate with a window of at most 32 KiB, and a
// check that makes them a multiple of 31. No markup begins this way ('<', blanks or a mark).
bool StartsWithZLibHeader(YStream& stream)
{
    uint8_t header[2];
    int32_t got = 0;
    while (got < 2) {
        const int32_t read = stream.Read(header + got, 2 - got);
        if (read <= 0)
            return false;
        got += read;
    }
    return (header[0] & 0x0F) == 8 && (header[0] >> 4) <= 7 && ((header[0] << 8) | header[1]) % 31 == 0;
}

} // namespace

bool YXmlItem::LoadFromStream(YStream& stream)
{
    ClearContent();
    m_arena = std::make_unique<YXmlArena>();
    YFailureKeepingStream source(stream);
    YTextReader reader(source, YString(XmlTexts::DefaultEncoding), 1024);
    DetectByteOrderMark(reader, source);
    YMarkupReader markup(reader, &source);
    YLibraryInternals::YXMLParser parser(*this, *m_arena);
    if (!parser.Parse(markup))
        return false;
    if (name.IsEmpty())
        throw YException(YString::Empty, YTranslate(YString(XmlTexts::NoElements), YString::Empty), 0);
    return true;
}

void YXmlItem::LoadFromFile(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    LoadFromStream(file);
}

// zlib-compressed only when the bytes begin as a zlib stream; then its failures are its own.
void YXmlItem::LoadFromStreamZLibOrPlain(YStream& stream)
{
    const int64_t start = stream.GetPosition();
    const bool compressed = StartsWithZLibHeader(stream);
    stream.Seek(start, YStream::FromStart);
    if (!compressed) {
        LoadFromStream(stream);
        return;
    }
    // Failures inside the compressed document (a cap, damaged data) are its own: its bytes read
    // plainly could only give a misleading message.
    YZLibStream inflated(&stream, false, 100);
    LoadFromStream(inflated);
}

void YXmlItem::LoadFromFileZLibOrPlain(const YString& path)
{
    YStdFileStream file(path, YStdFileStream::OpenRead);
    LoadFromStreamZLibOrPlain(file);
}
