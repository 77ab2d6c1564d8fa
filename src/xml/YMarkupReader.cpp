// The markup reader's scanning primitives.
#include "xml/YMarkupReader.h"

#include <string>

#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YTextReader.h"
#include "xml/XmlTexts.h"

namespace {

const YChar EmptyLine[1] = {0};

} // namespace

void YThrowMarkupError(const char* text)
{
    YString message = YTranslate(YString(XmlTexts::InvalidFileContents), YString::Empty);
    message.Append(YTranslate(YString(text), YString::Empty));
    throw YException(YString::Empty, message, 256);
}

void YThrowMarkupError(const char* text, int32_t argument)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << argument;
    YString message = YTranslate(YString(XmlTexts::InvalidFileContents), YString::Empty);
    message.Append(formatter.ToString());
    throw YException(YString::Empty, message, 256);
}

int32_t YFailureKeepingStream::Read(void* buffer, int32_t count)
{
    try {
        return m_source.Read(buffer, count);
    } catch (const YException& failure) {
        if (!m_failure)
            m_failure = failure;
        throw;
    }
}

void YFailureKeepingStream::RethrowFailure() const
{
    if (m_failure)
        throw *m_failure;
}

YMarkupReader::YMarkupReader(YTextReader& reader, YFailureKeepingStream* failures) noexcept
    : m_reader(&reader), m_failures(failures), m_chars(EmptyLine), m_length(0), m_position(1), m_end(false)
{
    SetClasses(nullptr, nullptr);
}

YMarkupReader::YMarkupReader(const YString& text)
    : m_reader(nullptr), m_failures(nullptr), m_chars(EmptyLine), m_length(0), m_position(0), m_end(false)
{
    SetClasses(nullptr, nullptr);
    SetLine(text);
}

void YMarkupReader::SetClasses(const char* blanks, const char* delimiters) noexcept
{
    for (int32_t code = 0; code < 256; ++code)
        m_classes[code] = code <= 32 ? Blank : Ordinary;
    for (const char* p = blanks; p != nullptr && *p != 0; ++p)
        m_classes[static_cast<uint8_t>(*p)] = Blank;
    for (const char* p = delimiters; p != nullptr && *p != 0; ++p)
        m_classes[static_cast<uint8_t>(*p)] = Delimiter;
}

void YMarkupReader::SetLine(const YString& line)
{
    m_line = line;
    if (m_line.IsLiteral() && !m_line.IsEmpty()) {
        // A borrowed 8-bit literal reads as its bytes widened with the top bit copied.
        YString owned;
        owned.Reserve(m_line.GetLength() + 1);
        for (int32_t i = 0; i < m_line.GetLength(); ++i) {
            const YChar ch = m_line.GetChar(i);
            owned.AppendUtf16(&ch, 1);
        }
        m_line = owned;
    }
    m_length = m_line.GetLength();
    m_chars = m_length > 0 ? m_line.GetUtf16Text() : EmptyLine;
    m_position = 0;
}

bool YMarkupReader::Fill()
{
    if (m_position <= m_length)
        return true;
    if (m_end)
        return false;
    if (m_reader != nullptr) {
        YString line;
        const bool got = m_reader->ReadLine(line);
        if (m_failures != nullptr)
            m_failures->RethrowFailure();
        if (got) {
            SetLine(line);
            return true;
        }
    }
    m_end = true;
    return false;
}

bool YMarkupReader::SkipBlanks()
{
    for (;;) {
        if (!Fill())
            return false;
        if (ClassOf(Current()) != Blank)
            return true;
        ++m_position;
    }
}

YString YMarkupReader::ReadToken()
{
    if (!SkipBlanks())
        return YString();
    const YChar first = Current();
    if (ClassOf(first) == Delimiter)
        return YString::FromChar(first);
    const int32_t start = m_position;
    while (m_position < m_length && ClassOf(m_chars[m_position]) == Ordinary)
        ++m_position;
    YString token;
    token.AppendUtf16(m_chars + start, m_position - start);
    if (ClassOf(Current()) == Blank)
        ++m_position;
    return token;
}

YChar YMarkupReader::ReadDelimiter()
{
    if (!SkipBlanks())
        return 0;
    const YChar ch = Current();
    if (ClassOf(ch) != Delimiter)
        return 0;
    ++m_position;
    return ch;
}

YChar YMarkupReader::ReadNonBlank()
{
    for (;;) {
        if (!Fill())
            return 0;
        const YChar ch = Current();
        ++m_position;
        if (ch > 32)
            return ch;
    }
}

bool YMarkupReader::ReadIfNext(YChar ch)
{
    if (!SkipBlanks() || Current() != ch)
        return false;
    ++m_position;
    return true;
}

YString YMarkupReader::ReadTextUntil(YChar terminator)
{
    return Collapsed(terminator, false);
}

YString YMarkupReader::ReadUntil(YChar terminator, bool collapse)
{
    if (collapse)
        return Collapsed(terminator, true);
    std::u16string result;
    for (;;) {
        if (!Fill())
            YThrowMarkupError(XmlTexts::NoEndingDelimiter);
        while (m_position < m_length) {
            const YChar ch = m_chars[m_position++];
            if (ch == terminator)
                return YString::FromUtf16(result);
            result.push_back(ch);
        }
        m_position = m_length + 1; // the line end adds nothing
    }
}

YString YMarkupReader::Collapsed(YChar terminator, bool failAtEnd)
{
    std::u16string result;
    auto atEnd = [&]() {
        if (failAtEnd)
            YThrowMarkupError(XmlTexts::NoEndingDelimiter);
        return YString::FromUtf16(result);
    };
    if (!Fill())
        return atEnd();
    for (;;) {
        bool blanks = false;
        for (;;) {
            if (!Fill())
                return atEnd();
            if (Current() > 32)
                break;
            blanks = true;
            ++m_position;
        }
        const YChar first = m_chars[m_position++];
        if (first == terminator) {
            if (blanks)
                result.push_back(u' ');
            return YString::FromUtf16(result);
        }
        if (blanks || !result.empty())
            result.push_back(u' ');
        result.push_back(first);
        while (m_position < m_length && m_chars[m_position] > 32 && m_chars[m_position] != terminator)
            result.push_back(m_chars[m_position++]);
        if (m_position < m_length && m_chars[m_position] == terminator) {
            ++m_position;
            return YString::FromUtf16(result);
        }
    }
}

YString YMarkupReader::ReadUntilSequence(const YString& terminator)
{
    std::u16string result;
    auto appendWord = [&](const YChar* word, int32_t count) {
        if (count <= 0)
            return;
        if (!result.empty())
            result.push_back(u' ');
        result.append(word, static_cast<size_t>(count));
    };
    for (;;) {
        for (;;) {
            if (!Fill())
                YThrowMarkupError(XmlTexts::NoEndingDelimiter);
            if (Current() > 32)
                break;
            ++m_position;
        }
        const int32_t start = m_position;
        while (m_position < m_length && m_chars[m_position] > 32)
            ++m_position;
        YString word;
        word.AppendUtf16(m_chars + start, m_position - start);
        const int32_t found = word.FindNoCase(terminator);
        if (found < 0) {
            appendWord(m_chars + start, m_position - start);
            continue;
        }
        m_position = start + found + terminator.GetLength();
        appendWord(m_chars + start, found);
        return YString::FromUtf16(result);
    }
}
