// The markup reader's scanning primitives.
#include "xml/YMarkupReader.h"

#include <cstring>
#include <string>

#include "core/YFormatter.h"
#include "core/YTranslate.h"
#include "io/YTextReader.h"
#include "xml/XmlTexts.h"

namespace {

// Gives an empty line the same shape as a filled one: no characters, then a zero terminator that
// can be read at position 0.
const YChar EmptyLine[1] = {0};

} // namespace

void YThrowMarkupError(const char* text)
{
    YString message = YTranslate(YString(XmlTexts::InvalidFileContents), YString::Empty);
    message.Append(YTranslate(YString(text), YString::Empty));
    throw YException(YString::Empty, message, 256);
}

// The number is filled in after translation, since the translation is looked up by the text that
// still holds "{0}". The prefix is added last and never goes through the formatter.
void YThrowMarkupError(const char* text, int32_t argument)
{
    YFormatter formatter(YTranslate(YString(text), YString::Empty));
    formatter << argument;
    YString message = YTranslate(YString(XmlTexts::InvalidFileContents), YString::Empty);
    message.Append(formatter.ToString());
    throw YException(YString::Empty, message, 256);
}

// Passes reads through and remembers the first YException on its way out, so that the failure can
// still be raised if a layer above does not pass it on.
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

// The stored failure is kept, so every later call throws it again.
void YFailureKeepingStream::RethrowFailure() const
{
    if (m_failure)
        throw *m_failure;
}

// Position 1 on a line of length 0 means "line used up", so nothing is read until the first Fill.
YMarkupReader::YMarkupReader(YTextReader& reader, YFailureKeepingStream* failures) noexcept
    : m_reader(&reader), m_failures(failures), m_chars(EmptyLine), m_length(0), m_position(1), m_end(false)
{
    SetClasses(nullptr, nullptr);
}

// The whole text is one line and there is no text reader, so Fill reports the end once that line
// is used up.
YMarkupReader::YMarkupReader(const YString& text)
    : m_reader(nullptr), m_failures(nullptr), m_chars(EmptyLine), m_length(0), m_position(0), m_end(false)
{
    SetClasses(nullptr, nullptr);
    SetLine(text);
    m_lineNumber = 1;
}

// Rebuilds the whole table, so extras from an earlier call are lost. Delimiters are entered last
// and win over blanks when a character is in both lists.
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
    // The pointer reaches into the block of m_line and is valid only until that string changes.
    m_chars = m_length > 0 ? m_line.GetUtf16Text() : EmptyLine;
    m_position = 0;
}

// Makes sure there is a character to look at. Positions 0 to m_length are on the line, with
// m_length being its terminator; m_length + 1 means the line is used up and the next one is
// needed.
bool YMarkupReader::Fill()
{
    if (m_position <= m_length)
        return true;
    // Once the end has been met, the text reader is not asked again.
    if (m_end)
        return false;
    if (m_reader != nullptr) {
        // Decoded into the line's own block, which nothing else shares: one block for all lines.
        m_chars = EmptyLine;
        // The old line is given up before the read, because ReadLine overwrites it. If the read
        // throws, the state is again that of a used-up line.
        m_length = 0;
        m_position = 1;
        const bool got = m_reader->ReadLine(m_line);
        // Comes before the result is used, so a failed read is not mistaken for a line or for the
        // normal end of the input.
        if (m_failures != nullptr)
            m_failures->RethrowFailure();
        if (got) {
            ++m_lineNumber;
            SetLine(m_line);
            return true;
        }
    }
    m_end = true;
    return false;
}

// On true the position is on a character of the line that is not blank, never on the terminator. A
// line end counts as a blank, so tokens on two lines stay apart.
bool YMarkupReader::SkipBlanks()
{
    for (;;) {
        while (m_position < m_length && ClassOf(m_chars[m_position]) == Blank)
            ++m_position;
        if (m_position < m_length)
            return true;
        if (m_position == m_length)
            ++m_position; // the terminator is a blank
        if (!Fill())
            return false;
    }
}

YString YMarkupReader::ReadToken()
{
    if (!SkipBlanks())
        return YString();
    const YChar first = Current();
    // The delimiter is returned but not consumed, so the next ReadDelimiter still finds it.
    if (ClassOf(first) == Delimiter)
        return YString::FromChar(first);
    const int32_t start = m_position;
    while (m_position < m_length && ClassOf(m_chars[m_position]) == Ordinary)
        ++m_position;
    YString token = m_tokens.Get(m_chars + start, m_position - start);
    // One blank after the token is consumed with it, which may be the line's terminator; a
    // delimiter is left for the next call.
    if (ClassOf(Current()) == Blank)
        ++m_position;
    return token;
}

// Repeated names come from a small table with one slot for each hash value, and a token that meets
// another in its slot replaces it. For "a" the hash is 1 * 31 + 97 = 128, and 128 ^ (128 >> 7) =
// 129 is then reduced to a slot number.
YString YMarkupReader::TokenCache::Get(const YChar* chars, int32_t count)
{
    if (count > MaxLength) {
        YString token;
        token.AppendUtf16(chars, count);
        return token;
    }
    uint32_t hash = static_cast<uint32_t>(count);
    for (int32_t i = 0; i < count; ++i)
        hash = hash * 31 + chars[i];
    YString& slot = m_slots[(hash ^ (hash >> 7)) % SlotCount];
    // Lengths are compared first, so that memcmp stays within both texts.
    if (slot.GetLength() != count || slot.IsLiteral() ||
        std::memcmp(slot.GetUtf16Text(), chars, static_cast<size_t>(count) * sizeof(YChar)) != 0) {
        YString token;
        token.AppendUtf16(chars, count);
        slot = token;
    }
    return slot;
}

// Zero means either an ordinary character, which is left in place, or the end of the input. Blanks
// before it are consumed in both cases.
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

// Goes by the fixed limit of 32 instead of the class table, so delimiters are returned like other
// characters.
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

// Blanks are skipped even when the answer is false.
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
    // If the terminator is not on this line, the position has not moved and the loop below reads
    // the same characters again from the start.
    if (Fill()) {
        // Mostly the terminator stands on the same line: the text is one span of it.
        for (int32_t end = m_position; end < m_length; ++end) {
            if (m_chars[end] == terminator) {
                YString result;
                result.AppendUtf16(m_chars + m_position, end - m_position);
                m_position = end + 1;
                return result;
            }
        }
    }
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
        // A value broken as "ab" and "cd" over two lines comes back as "abcd". Going past the
        // terminator makes Fill fetch the next line.
        m_position = m_length + 1; // the line end adds nothing
    }
}

namespace {

// Characters gathered on the stack and moved into a string block once; long texts spill over.
class TextBuilder
{
public:
    bool IsEmpty() const noexcept { return m_count == 0 && m_spilled.empty(); }
    void Push(YChar ch)
    {
        // Character 257 moves the first 256 to the spill string, so the spilled part always
        // precedes the stage, and Take joins them in that order.
        if (m_count == StageSize) {
            m_spilled.append(m_stage, StageSize);
            m_count = 0;
        }
        m_stage[m_count++] = ch;
    }
    YString Take()
    {
        if (IsEmpty())
            return YString();
        if (m_spilled.empty() && m_count == 1 && m_stage[0] == u' ')
            return YString(" "); // blanks alone, as between tags, need no block of their own
        YString text;
        text.Reserve(static_cast<int32_t>(m_spilled.size()) + m_count + 1);
        text.AppendUtf16(m_spilled.data(), static_cast<int32_t>(m_spilled.size()));
        text.AppendUtf16(m_stage, m_count);
        return text;
    }

private:
    static constexpr int32_t StageSize = 256;
    YChar m_stage[StageSize];
    int32_t m_count = 0;
    std::u16string m_spilled;
};

} // namespace

// Each run of blanks, line ends included, becomes one space, also at the start and before the
// terminator: "  a", a line end, " b <" read up to '<' gives " a b ". The terminator is consumed
// but not returned.
YString YMarkupReader::Collapsed(YChar terminator, bool failAtEnd)
{
    TextBuilder result;
    // Blanks just before the end of the input are dropped, so the line end after a document's last
    // tag yields an empty text.
    auto atEnd = [&]() {
        if (failAtEnd)
            YThrowMarkupError(XmlTexts::NoEndingDelimiter);
        return result.Take();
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
                result.Push(u' ');
            return result.Take();
        }
        if (blanks || !result.IsEmpty())
            result.Push(u' ');
        result.Push(first);
        // A word ends at a blank, at the terminator or at the line's end; in the first and last
        // case the next round finds the blank and adds the space.
        while (m_position < m_length && m_chars[m_position] > 32 && m_chars[m_position] != terminator)
            result.Push(m_chars[m_position++]);
        if (m_position < m_length && m_chars[m_position] == terminator) {
            ++m_position;
            return result.Take();
        }
    }
}

// Reads word by word and joins the words with single spaces, dropping blanks at both ends: "a
// b]]>c" up to "]]>" gives "a b" and leaves the position on 'c'. The sequence is looked for within
// one word, so it must not contain a blank.
YString YMarkupReader::ReadUntilSequence(const YString& terminator)
{
    std::u16string result;
    auto appendWord = [&](const YChar* word, int32_t count) {
        // When the sequence starts the word there is nothing to add, and "x ]]>" gives "x" without
        // a trailing space.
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
        // The rest of the word after the sequence stays unread for the next call.
        m_position = start + found + terminator.GetLength();
        appendWord(m_chars + start, found);
        return YString::FromUtf16(result);
    }
}
