// The framework's one text type: a borrowed 8-bit literal, or UTF-16 text in a
// shared, reference-counted block that is copied only before a change.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "core/YListFwd.h"

class YSharedByteBlock;
namespace YCharFilter {
class Interface;
}

using YChar = char16_t;

class YString
{
public:
    static const YString Empty;

    // Construction and assignment.
    // Both are constant expressions, so strings made from literals at namespace
    // scope are ready before any dynamic initialisation runs.
    constexpr YString() noexcept : m_text(""), m_length(0), m_flags(1) {}
    constexpr YString(const char* literal) noexcept // borrows; null gives ""
        : m_text(literal != nullptr ? literal : ""),
          m_length(literal != nullptr ? static_cast<int32_t>(std::char_traits<char>::length(literal)) : 0),
          m_flags(1)
    {
    }
    YString(const YString& other) noexcept;
    YString(YString&& other) noexcept;
    ~YString();

    YString& operator=(const YString& other) noexcept;
    YString& operator=(YString&& other) noexcept;
    YString& operator=(const char* literal) noexcept;

    void InitLiteral(const char* literal) noexcept;
    void CopyTo(YString& target) const noexcept;
    void Clear() noexcept;

    static YString FromAnsi(const char* text);
    static YString FromWide(const YChar* text);
    static YString FromChar(YChar ch);
    void InitCopyUtf16(const void* text);

    // Text from the operating system (UTF-8, no widening) and back. A byte that is not valid
    // UTF-8 is carried as U+DC00 + byte and turned back into that byte, so names go back to the
    // system unchanged; any other lone surrogate goes back as U+FFFD.
    static YString FromUtf8(std::string_view text);
    static YString FromUtf16(std::u16string_view text);
    std::string ToStdUtf8() const;
    // UTF-8 for people (the console, logs): every lone surrogate as U+FFFD.
    std::string ToDisplayUtf8() const;
    std::u16string ToStdU16() const;

    void AssignBytes(const YSharedByteBlock& block);
    void AssignUtf16Block(const YSharedByteBlock& block);

    // Representation.
    int32_t GetLength() const noexcept { return m_length; }
    bool IsEmpty() const noexcept { return m_length == 0; }
    bool IsLiteral() const noexcept { return (m_flags & 1) != 0; }
    YChar GetChar(int32_t index) const noexcept; // index 0..length (the terminator)
    YChar operator[](int32_t index) const noexcept { return GetChar(index); }
    const char* GetLiteralText() const noexcept;     // null unless a literal
    const YChar* GetUtf16Text() const noexcept;      // null unless owned
    int32_t GetBlockCapacity() const noexcept;       // bytes of the owned block, 0 for a literal
    int32_t GetBlockReferenceCount() const noexcept; // 0 for a literal
    static int32_t BlockSizeFor(int32_t characters) noexcept;

    // Making room and editing.
    void Reserve(int32_t characters);
    YChar* GetWritableText();       // private block; length unchanged
    void SetLength(int32_t length); // within the reserved room; writes the terminator
    void SetChar(int32_t index, YChar ch);

    YString& Append(const char* text);
    YString& Append(const YString& text);
    YString& AppendLineFeed();
    YString& AppendFill(YChar ch, int32_t count);
    YString& AppendUtf16(const YChar* text, int32_t count);
    static YString Concat(const YString& a, const YString& b);
    static YString ConcatLiteral(const char* literal, const YString& b);

    void Insert(int32_t index, const YString& text);
    void InsertChar(int32_t index, YChar ch);
    void Remove(int32_t index, int32_t count);

    YString Mid(int32_t index, int32_t count) const;
    int32_t Find(YChar ch, int32_t start = 0) const noexcept;
    int32_t FindLast(YChar ch, int32_t start = 0x7FFFFFFF) const noexcept;
    int32_t FindNoCase(const YString& pattern, int32_t start = 0) const;

    int32_t ReplaceChar(YChar ch, const YString& replacement);
    int32_t ReplaceNoCase(const YString& pattern, const YString& replacement);
    // Passes and result length at which ReplaceRepeatedly gives up.
    static constexpr int32_t MaxReplacePasses = 32;
    static constexpr int32_t MaxReplacedLength = 32768;
    // Pass after pass of ReplaceNoCase with each pair in order, until a pass replaces nothing;
    // gives the total number of replacements. A text that still changes after MaxReplacePasses
    // passes, or would grow beyond maxLength, gives -1 and is left as it was.
    int32_t ReplaceRepeatedly(const YList<YString>& patterns, const YList<YString>& replacements,
                              int32_t maxLength = MaxReplacedLength);
    void Split(YChar separator, YList<YString>& parts) const;

    void TrimLeft();
    void TrimRight();
    void Trim();
    void BlankControlChars();
    void RemoveControlChars();
    void RemoveLineFeeds();
    void Filter(const YCharFilter::Interface& filter);
    YString ToLower() const;
    // The text as CompareNoCase sees it: accents folded to their base letters, then A-Z lowered.
    // Texts that CompareNoCase finds equal fold to the same text (names kept as files use it).
    YString FoldNoCase() const;

    uint32_t ToFourCC() const noexcept;
    static YString FormatPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Comparison with accents folded (and ASCII case, for the NoCase form).
    static int32_t Compare(const YString& a, int32_t startA, const YString& b, int32_t startB,
                           int32_t count = 0x7FFFFFFF) noexcept;
    static int32_t CompareNoCase(const YString& a, int32_t startA, const YString& b, int32_t startB,
                                 int32_t count = 0x7FFFFFFF) noexcept;
    static int32_t Compare(const YString& a, const YString& b) noexcept { return Compare(a, 0, b, 0); }
    static int32_t CompareNoCase(const YString& a, const YString& b) noexcept
    {
        return CompareNoCase(a, 0, b, 0);
    }
    bool EqualsNoCase(const YString& other) const noexcept { return CompareNoCase(*this, other) == 0; }
    static YChar FoldToAnsiChar(YChar ch) noexcept;

    // Exact equality of the characters (nothing folded).
    bool operator==(const YString& other) const noexcept;
    bool operator==(const char* literal) const noexcept { return *this == YString(literal); }

    int32_t Hash() const noexcept;

    // Byte buffers.
    YSharedByteBlock ToAnsi(bool terminated) const;
    YSharedByteBlock ConvertToAnsi(bool terminated) const;
    YSharedByteBlock ToWideBuffer(bool terminated) const;
    YSharedByteBlock ConvertToWide(bool terminated) const;
    // The UTF-8 codec's bytes for files and streams (lone surrogates as U+FFFD).
    YSharedByteBlock ToUtf8(bool terminated) const;

    // Numbers.
    static YString FromInt64(int64_t value, uint8_t radix = 10, uint8_t width = 0, YChar fill = u'0');
    static YString FromUInt64(uint64_t value, uint8_t radix = 10, uint8_t width = 0, YChar fill = u'0');
    static YString FromInt(int32_t value, uint8_t radix = 10, uint8_t width = 0, YChar fill = u'0');
    static YString FromHex32(uint32_t value);
    static YString FromDouble(double value, uint8_t precision);
    static YString FromByteSize(int64_t bytes);
    int64_t ToInt64(uint8_t radix = 10, int32_t* used = nullptr) const noexcept;
    double ToDouble() const;

private:
    // ReplaceNoCase, or -1 with the text unchanged when the result would be longer than maxLength.
    int32_t ReplaceNoCaseWithin(const YString& pattern, const YString& replacement, int32_t maxLength);
    void Release() noexcept;
    void ShareFrom(const YString& other) noexcept;
    const char* Text8() const noexcept { return static_cast<const char*>(m_text); }
    const YChar* Text16() const noexcept { return static_cast<const YChar*>(m_text); }
    YChar* OwnText() noexcept { return static_cast<YChar*>(const_cast<void*>(m_text)); } // after Reserve
    // After Reserve: writes the terminator and sets the length.
    void SetLengthInRoom(int32_t length) noexcept
    {
        OwnText()[length] = 0;
        m_length = length;
    }
    // Replaces the text by an owned copy of count characters.
    void AssignUtf16(const YChar* text, int32_t count);

    const void* m_text;
    int32_t m_length;
    uint8_t m_flags;
};

YString YJoinDotted(const YString& a, const YString& b);
int32_t YHexDigitValue(YChar ch);

// The eight range comparisons behind Compare and CompareNoCase.
int32_t YStringCompare8x8(const char* a, const char* b, int32_t count) noexcept;
int32_t YStringCompare8x16(const char* a, const YChar* b, int32_t count) noexcept;
int32_t YStringCompare16x8(const YChar* a, const char* b, int32_t count) noexcept;
int32_t YStringCompare16x16(const YChar* a, const YChar* b, int32_t count) noexcept;
int32_t YStringCompareNoCase8x8(const char* a, const char* b, int32_t count) noexcept;
int32_t YStringCompareNoCase8x16(const char* a, const YChar* b, int32_t count) noexcept;
int32_t YStringCompareNoCase16x8(const YChar* a, const char* b, int32_t count) noexcept;
int32_t YStringCompareNoCase16x16(const YChar* a, const YChar* b, int32_t count) noexcept;

// Test output: the text as UTF-8.
void PrintTo(const YString& text, std::ostream* out);
std::ostream& operator<<(std::ostream& out, const YString& text);
