// The character source of the markup tokenizer: decoded text line by line from a text reader,
// or one string, with every character classed as ordinary, blank or delimiter.
#pragma once

#include <cstdint>
#include <optional>

#include "core/YException.h"
#include "core/YString.h"
#include "io/YStream.h"

class YTextReader;

// "Invalid file contents. " followed by the text, both translated; code 256.
[[noreturn]] void YThrowMarkupError(const char* text);
[[noreturn]] void YThrowMarkupError(const char* text, int32_t argument);

// Passes reads through to a stream and keeps the first failure. Reading lines takes any failure
// of the stream for the end of the text; the markup reader asks this stream afterwards, so that
// damaged or oversized data fail the load instead of ending the document early.
class YFailureKeepingStream final : public YStream
{
public:
    explicit YFailureKeepingStream(YStream& source) noexcept : m_source(source) {}

    int32_t Read(void* buffer, int32_t count) override;
    bool IsEnd() override { return m_source.IsEnd(); }
    // Throws the kept failure, if any.
    void RethrowFailure() const;

private:
    YStream& m_source;
    std::optional<YException> m_failure;
};

class YMarkupReader
{
public:
    enum CharClass : uint8_t
    {
        Ordinary = 0,
        Blank = 1,
        Delimiter = 2,
    };

    // Over a text reader: no line yet.
    explicit YMarkupReader(YTextReader& reader, YFailureKeepingStream* failures = nullptr) noexcept;
    // Over a string, the one and only line.
    explicit YMarkupReader(const YString& text);
    YMarkupReader(const YMarkupReader&) = delete;
    YMarkupReader& operator=(const YMarkupReader&) = delete;

    // All codes ordinary, 0-32 blank, then the given blanks and delimiters (either may be null).
    void SetClasses(const char* blanks, const char* delimiters) noexcept;
    CharClass ClassOf(YChar ch) const noexcept
    {
        return ch < 256 ? static_cast<CharClass>(m_classes[ch]) : Ordinary;
    }

    // True when a character is available, reading the next line when needed; false sets the end.
    bool Fill();
    bool IsAtEnd() const noexcept { return m_end; }
    // The number of the line being read, from 1; 0 before the first.
    int32_t GetLineNumber() const noexcept { return m_lineNumber; }
    YTextReader* GetTextReader() const noexcept { return m_reader; }

    // Skips blanks; a delimiter comes alone and stays unread; else the ordinary characters up to
    // the next blank (consumed) or delimiter (not consumed). "" at the end.
    YString ReadToken();
    // Skips blanks; a delimiter is consumed and given; otherwise 0 and nothing consumed.
    YChar ReadDelimiter();
    // Skips codes up to 32; consumes and gives the next character; 0 at the end.
    YChar ReadNonBlank();
    // Skips blanks; true and the character consumed when it is the next one, else nothing consumed.
    bool ReadIfNext(YChar ch);
    // The text up to the terminator (consumed) with blank runs collapsed to one blank; the end
    // of the source ends it.
    YString ReadTextUntil(YChar terminator);
    // Collapsed as above, or raw (lines joined with nothing between them); the terminator is
    // consumed; the end of the source fails with "No ending delimiter found.".
    YString ReadUntil(YChar terminator, bool collapse);
    // The words up to the word holding the terminator, joined by single blanks; the position
    // moves just past the terminator. The end of the source fails.
    YString ReadUntilSequence(const YString& terminator);

private:
    void SetLine(const YString& line);
    // Skips blanks over lines; false at the end of the source.
    bool SkipBlanks();
    YChar Current() const noexcept { return m_position < m_length ? m_chars[m_position] : YChar(0); }
    YString Collapsed(YChar terminator, bool failAtEnd);

    // Names come again and again: equal tokens share one string instead of a block each.
    class TokenCache
    {
    public:
        YString Get(const YChar* chars, int32_t count);

    private:
        static constexpr int32_t MaxLength = 32;
        static constexpr uint32_t SlotCount = 64;
        YString m_slots[SlotCount];
    };

    YTextReader* m_reader;
    YFailureKeepingStream* m_failures;
    uint8_t m_classes[256];
    YString m_line;
    const YChar* m_chars; // the line's characters; index length is its terminator, a blank
    int32_t m_length;
    int32_t m_position;
    bool m_end;
    int32_t m_lineNumber = 0;
    TokenCache m_tokens;
};
