// YString: representation, copy on write, editing and searching.
#include "core/YString.h"

#include "core/CoreTexts.h"
#include "core/YCharFilter.h"
#include "core/YException.h"
#include "core/YList.h"
#include "core/YMemoryHookTable.h"
#include "core/YTranslate.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

// Holds text in one of two forms: a borrowed 8-bit literal, flagged by the low bit of the flags,
// or UTF-16 units in a heap block whose 8-byte header carries its capacity and an atomic holder
// count. Copying a string copies the pointer and raises the count. The editing methods first call
// Reserve, which leaves this string as the only holder of a block with enough room, then write
// through OwnText and finish by setting the length and the terminator. Searching and comparing
// read through GetChar, which widens literal bytes on the fly, so both forms behave alike.
constinit const YString YString::Empty;

namespace {

// Header in front of the characters of an owned block.
struct BlockHeader
{
    // Compared with the needed byte count in Reserve to decide whether the block must grow; it
    // includes the header and the terminator.
    int32_t capacity; // bytes of the whole block
    int32_t count;    // holders; changed only atomically
};

// The text pointer is the block address plus this size, so HeaderOf and NewBlock must agree on it.
constexpr int32_t kHeaderSize = static_cast<int32_t>(sizeof(BlockHeader));
static_assert(kHeaderSize == 8);

// Valid only for the text of an owned block. A literal has no header in front of it, so callers
// test IsLiteral first.
BlockHeader* HeaderOf(const void* text) noexcept
{
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(const_cast<void*>(text)) - kHeaderSize);
}

// The acquire order pairs with the release in DropReference: a holder that reads 1 here sees that
// former holders are done with the block before it writes in place.
int32_t LoadCount(const void* text) noexcept
{
    return std::atomic_ref<int32_t>(HeaderOf(text)->count).load(std::memory_order_acquire);
}

// Relaxed order is enough, because the new holder copies from an existing one, whose own reference
// keeps the count above zero meanwhile.
void AddReference(const void* text) noexcept
{
    std::atomic_ref<int32_t>(HeaderOf(text)->count).fetch_add(1, std::memory_order_relaxed);
}

// fetch_sub gives the count before the decrement, so 1 means this was the last holder. The
// acquire-release order makes the other holders' use of the block happen before the free.
void DropReference(const void* text) noexcept
{
    BlockHeader* header = HeaderOf(text);
    if (std::atomic_ref<int32_t>(header->count).fetch_sub(1, std::memory_order_acq_rel) == 1)
        std::free(header); // the hooks allocate from the C heap
}

// Room for more characters than the largest block holds is out of memory.
void CheckRoom(int32_t characters)
{
    // The largest accepted request is 536870908 characters, since 2 * 536870908 + 8 is exactly
    // 0x40000000. The sum is made in 64 bits so that it cannot wrap.
    if (characters < 0 || 2 * static_cast<int64_t>(characters) + kHeaderSize > 0x40000000)
        throw YException(YString::Empty, YTranslate(YString(CoreTexts::OutOfMemory), YString::Empty), 0);
}

// A fresh block of the given size in bytes, count 1; gives the text pointer.
YChar* NewBlock(int32_t capacity)
{
    auto* header = static_cast<BlockHeader*>(YAllocateOrThrow(static_cast<uint32_t>(capacity)));
    header->capacity = capacity;
    header->count = 1;
    return reinterpret_cast<YChar*>(header + 1);
}

// A fresh block with room for the characters, terminator included.
YChar* NewBlockFor(int32_t characters)
{
    // The check comes first because BlockSizeFor stops at the largest block and would otherwise
    // give a size too small for the request.
    CheckRoom(characters);
    return NewBlock(YString::BlockSizeFor(characters));
}

// The cast to int8_t comes first so that the result is the same whether the platform's char is
// signed or unsigned.
inline YChar Widen(char byte) noexcept
{
    // The top bit is copied into the high byte: 0x80-0xFF become U+FF80-U+FFFF.
    return static_cast<YChar>(static_cast<int16_t>(static_cast<int8_t>(byte)));
}

void WidenInto(YChar* target, const char* source, int32_t count) noexcept
{
    for (int32_t i = 0; i < count; ++i)
        target[i] = Widen(source[i]);
}

int32_t Utf16Length(const YChar* text) noexcept
{
    int32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Only the 26 ASCII capitals change; accented letters pass through as they are.
inline YChar LowerAscii(YChar ch) noexcept
{
    return (ch >= u'A' && ch <= u'Z') ? static_cast<YChar>(ch + 32) : ch;
}

} // namespace

// The largest block a signed 32-bit capacity can hold as a power of two.
constexpr int64_t kLargestBlock = 0x40000000;

// Doubles from 16 until the header and two bytes for each character fit. Three letters and a
// terminator need 2 * 4 + 8 = 16 bytes and get 16; one more character needs 18 and gets 32. The
// doubling keeps repeated appends from reallocating each time.
int32_t YString::BlockSizeFor(int32_t characters) noexcept
{
    int64_t needed = 2 * static_cast<int64_t>(characters) + kHeaderSize;
    int64_t size = 16;
    while (size < needed && size < kLargestBlock)
        size <<= 1;
    return static_cast<int32_t>(size);
}

// Construction and assignment.

YString::YString(const YString& other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_flags(other.m_flags & 1)
{
    if (!IsLiteral())
        AddReference(m_text);
}

// Takes over the other string's reference, so the count stays as it is. The source becomes an
// empty literal, and its destructor then has nothing to drop.
YString::YString(YString&& other) noexcept
    : m_text(other.m_text), m_length(other.m_length), m_flags(other.m_flags & 1)
{
    other.m_text = "";
    other.m_length = 0;
    other.m_flags = 1;
}

YString::~YString()
{
    Release();
}

// Leaves the members as they were, so m_text may dangle afterwards; each caller that goes on using
// the string sets them anew.
void YString::Release() noexcept
{
    if (!IsLiteral())
        DropReference(m_text);
}

// Overwrites the members without dropping the old reference, so the caller must have called
// Release before.
void YString::ShareFrom(const YString& other) noexcept
{
    m_text = other.m_text;
    m_length = other.m_length;
    m_flags = other.m_flags & 1;
    if (!IsLiteral())
        AddReference(m_text);
}

YString& YString::operator=(const YString& other) noexcept
{
    // Equal text pointers mean that both already share the same text. Skipping that case also
    // avoids dropping a reference only to take it again.
    if (this != &other && m_text != other.m_text) {
        Release();
        ShareFrom(other);
    }
    return *this;
}

YString& YString::operator=(YString&& other) noexcept
{
    if (this != &other) {
        Release();
        m_text = other.m_text;
        m_length = other.m_length;
        m_flags = other.m_flags & 1;
        other.m_text = "";
        other.m_length = 0;
        other.m_flags = 1;
    }
    return *this;
}

YString& YString::operator=(const char* literal) noexcept
{
    Release();
    InitLiteral(literal);
    return *this;
}

// Borrows the pointer, so the literal must outlive this string and its copies. It does not release
// a block held before; callers do that first.
void YString::InitLiteral(const char* literal) noexcept
{
    m_text = literal != nullptr ? literal : "";
    m_length = static_cast<int32_t>(std::strlen(Text8()));
    m_flags = 1;
}

void YString::CopyTo(YString& target) const noexcept
{
    target = *this;
}

void YString::Clear() noexcept
{
    Release();
    InitLiteral("");
}

// Replaces the whole text. A negative count is taken as zero and still gives an owned, empty
// block.
void YString::AssignUtf16(const YChar* text, int32_t count)
{
    if (count < 0)
        count = 0;
    YChar* block = NewBlockFor(count + 1);
    if (count > 0)
        std::memcpy(block, text, static_cast<size_t>(count) * sizeof(YChar));
    block[count] = 0;
    // The old block is dropped only after the copy, so the source may lie inside this string's own
    // text, and a failed allocation leaves the string unchanged.
    Release();
    m_text = block;
    m_length = count;
    m_flags = 0;
}

// Widens each byte by Widen, without decoding any character set. Null gives an empty literal,
// while "" gives an owned block of length 0.
YString YString::FromAnsi(const char* text)
{
    YString result;
    if (text == nullptr)
        return result;
    int32_t length = static_cast<int32_t>(std::strlen(text));
    YChar* block = NewBlockFor(length + 1);
    // The count of length + 1 takes the terminator along.
    WidenInto(block, text, length + 1);
    result.m_text = block;
    result.m_length = length;
    result.m_flags = 0;
    return result;
}

YString YString::FromWide(const YChar* text)
{
    YString result;
    if (text != nullptr)
        result.AssignUtf16(text, Utf16Length(text));
    return result;
}

YString YString::FromChar(YChar ch)
{
    YString result;
    result.AssignUtf16(&ch, 1);
    return result;
}

// Reads up to the first zero unit, so the source must be terminated.
void YString::InitCopyUtf16(const void* text)
{
    if (text == nullptr) {
        Clear();
        return;
    }
    // The source may be unaligned: read it unit by unit.
    const auto* bytes = static_cast<const unsigned char*>(text);
    // Counts units, not bytes; each unit is copied out with memcpy, which has no alignment
    // requirement.
    int32_t length = 0;
    for (;; ++length) {
        YChar unit;
        std::memcpy(&unit, bytes + 2 * static_cast<size_t>(length), sizeof unit);
        if (unit == 0)
            break;
    }
    YChar* block = NewBlockFor(length + 1);
    std::memcpy(block, bytes, 2 * static_cast<size_t>(length));
    block[length] = 0;
    // Released after the copy, as in AssignUtf16, so the source may be this string's own text.
    Release();
    m_text = block;
    m_length = length;
    m_flags = 0;
}

YString YString::FromUtf16(std::u16string_view text)
{
    YString result;
    result.AssignUtf16(text.data(), static_cast<int32_t>(text.size()));
    return result;
}

// Gives exactly m_length units, so zero units inside an owned text are kept.
std::u16string YString::ToStdU16() const
{
    std::u16string result(static_cast<size_t>(m_length), u'\0');
    if (IsLiteral())
        WidenInto(result.data(), Text8(), m_length);
    else if (m_length > 0)
        std::memcpy(result.data(), Text16(), static_cast<size_t>(m_length) * sizeof(YChar));
    return result;
}

// Representation.

YChar YString::GetChar(int32_t index) const noexcept
{
    return IsLiteral() ? Widen(Text8()[index]) : Text16()[index];
}

const char* YString::GetLiteralText() const noexcept
{
    return IsLiteral() ? Text8() : nullptr;
}

// The pointer is borrowed from the block: an edit of this string may move or leave the block, so
// fetch it again afterwards.
const YChar* YString::GetUtf16Text() const noexcept
{
    return IsLiteral() ? nullptr : Text16();
}

int32_t YString::GetBlockCapacity() const noexcept
{
    return IsLiteral() ? 0 : HeaderOf(m_text)->capacity;
}

int32_t YString::GetBlockReferenceCount() const noexcept
{
    return IsLiteral() ? 0 : LoadCount(m_text);
}

// Making room and editing.

void YString::Reserve(int32_t characters)
{
    // A request below the present text is raised, so Reserve does not cut characters off; the
    // extra unit is the terminator.
    if (characters < m_length + 1)
        characters = m_length + 1;
    // A literal is read-only and 8-bit, so it is widened into a new block even when no extra room
    // is asked for.
    if (IsLiteral()) {
        YChar* block = NewBlockFor(characters);
        WidenInto(block, Text8(), m_length + 1);
        m_text = block;
        m_flags = 0;
        return;
    }
    // With another holder the block must not be written to, so this string moves to a copy of its
    // own and the others keep the old text.
    if (LoadCount(m_text) >= 2) {
        YChar* block = NewBlockFor(characters);
        std::memcpy(block, m_text, (static_cast<size_t>(m_length) + 1) * sizeof(YChar));
        // Dropped after the copy, because the other holders may have let go since the count was
        // read; this drop may then free the block.
        DropReference(m_text);
        m_text = block;
        return;
    }
    BlockHeader* header = HeaderOf(m_text);
    // This string is the only holder here, so the block may be resized in place. A block that is
    // already large enough is kept as it is.
    if (static_cast<int64_t>(header->capacity) < 2 * static_cast<int64_t>(characters) + kHeaderSize) {
        CheckRoom(characters);
        int32_t capacity = BlockSizeFor(characters);
        // The resized block may lie elsewhere, so text pointers taken before Reserve are no longer
        // valid after it. The count in the header is carried over with the contents.
        auto* grown = static_cast<BlockHeader*>(YReallocateOrThrow(header, static_cast<uint32_t>(capacity)));
        grown->capacity = capacity;
        m_text = grown + 1;
    }
}

YChar* YString::GetWritableText()
{
    Reserve(m_length + 1);
    return OwnText();
}

// Shortening cuts the text. Lengthening does not fill the units between the old and the new end;
// the caller writes them.
void YString::SetLength(int32_t length)
{
    if (length < 0)
        length = 0;
    Reserve(length + 1);
    OwnText()[length] = 0;
    m_length = length;
}

void YString::SetChar(int32_t index, YChar ch)
{
    // An index outside the text is ignored, which also protects the terminator from being
    // overwritten.
    if (index < 0 || index >= m_length)
        return;
    Reserve(m_length + 1);
    OwnText()[index] = ch;
}

YString& YString::Append(const char* text)
{
    if (text == nullptr)
        return *this;
    int32_t count = static_cast<int32_t>(std::strlen(text));
    Reserve(m_length + count + 1);
    WidenInto(OwnText() + m_length, text, count);
    SetLengthInRoom(m_length + count);
    return *this;
}

YString& YString::Append(const YString& text)
{
    // Text shared with this string is held by a copy, so Reserve unshares it first.
    YString held;
    const YString* source = &text;
    // The copy in held raises the count to 2, so Reserve moves this string to a new block while
    // the source stays readable. Appending "ab" to itself reserves 5 characters and gives "abab".
    if (text.m_text == m_text) {
        held = text;
        source = &held;
    }
    int32_t count = source->m_length;
    Reserve(m_length + count + 1);
    if (source->IsLiteral())
        WidenInto(OwnText() + m_length, source->Text8(), count);
    else
        std::memcpy(OwnText() + m_length, source->Text16(), static_cast<size_t>(count) * sizeof(YChar));
    SetLengthInRoom(m_length + count);
    return *this;
}

YString& YString::AppendLineFeed()
{
    return AppendFill(u'\n', 1);
}

YString& YString::AppendFill(YChar ch, int32_t count)
{
    if (count < 0)
        count = 0;
    Reserve(m_length + count + 1);
    YChar* text = OwnText() + m_length;
    for (int32_t i = 0; i < count; ++i)
        text[i] = ch;
    SetLengthInRoom(m_length + count);
    return *this;
}

YString& YString::AppendUtf16(const YChar* text, int32_t count)
{
    // Null or a negative count appends nothing, but the string still ends up owned and unshared.
    if (count < 0 || text == nullptr)
        count = 0;
    if (!IsLiteral() && count > 0) {
        // The source may lie inside this string's own block, which Reserve may move.
        const auto* begin = reinterpret_cast<const char*>(m_text) - kHeaderSize;
        const auto* end = begin + HeaderOf(m_text)->capacity;
        const auto* source = reinterpret_cast<const char*>(text);
        // A source inside the own block is copied out first. The copy lies outside the block, so
        // the second call takes the direct path and the recursion ends there.
        if (source >= begin && source < end) {
            std::u16string copy(text, static_cast<size_t>(count));
            return AppendUtf16(copy.data(), count);
        }
    }
    Reserve(m_length + count + 1);
    if (count > 0)
        std::memcpy(OwnText() + m_length, text, static_cast<size_t>(count) * sizeof(YChar));
    SetLengthInRoom(m_length + count);
    return *this;
}

YString YString::Concat(const YString& a, const YString& b)
{
    YString result(a);
    result.Append(b);
    return result;
}

YString YString::ConcatLiteral(const char* literal, const YString& b)
{
    YString result(literal);
    result.Append(b);
    return result;
}

YString YJoinDotted(const YString& a, const YString& b)
{
    YString result(a);
    result.Append(".");
    result.Append(b);
    return result;
}

// An index at or past the end appends, and a negative one inserts at the start.
void YString::Insert(int32_t index, const YString& text)
{
    if (index >= m_length) {
        Append(text);
        return;
    }
    if (index < 0)
        index = 0;
    // The copy holds the old text, so Reserve gives this string a block of its own
    // even when the text is this string.
    YString copy(text);
    int32_t count = copy.m_length;
    Reserve(m_length + count + 1);
    YChar* target = OwnText();
    // memmove, since the tail may overlap its new place. Inserting "XY" at 1 in "abcd" moves three
    // units from 1 to 3 and gives "aXYbcd". The terminator is not moved; SetLengthInRoom writes
    // it.
    std::memmove(target + index + count, target + index,
                 static_cast<size_t>(m_length - index) * sizeof(YChar));
    if (copy.IsLiteral())
        WidenInto(target + index, copy.Text8(), count);
    else
        std::memcpy(target + index, copy.Text16(), static_cast<size_t>(count) * sizeof(YChar));
    SetLengthInRoom(m_length + count);
}

void YString::InsertChar(int32_t index, YChar ch)
{
    if (index >= m_length) {
        AppendFill(ch, 1);
        return;
    }
    if (index < 0)
        index = 0;
    // Room for the present text, the new character and the terminator.
    Reserve(m_length + 2);
    YChar* target = OwnText();
    std::memmove(target + index + 1, target + index, static_cast<size_t>(m_length - index) * sizeof(YChar));
    target[index] = ch;
    SetLengthInRoom(m_length + 1);
}

void YString::Remove(int32_t index, int32_t count)
{
    if (index < 0 || count <= 0 || index >= m_length)
        return;
    // Comparing with what is left, rather than adding index and count, keeps a huge count from
    // overflowing.
    if (count > m_length - index)
        count = m_length - index;
    Reserve(m_length + 1);
    YChar* target = OwnText();
    std::memmove(target + index, target + index + count,
                 static_cast<size_t>(m_length - index - count) * sizeof(YChar));
    SetLengthInRoom(m_length - count);
}

// Substrings and searching.

YString YString::Mid(int32_t index, int32_t count) const
{
    if (index < 0 || index >= m_length)
        return YString();
    if (count > m_length - index)
        count = m_length - index;
    if (count <= 0)
        return YString();
    // The whole text is returned as a shared copy, without a new block.
    if (index == 0 && count == m_length)
        return *this;
    YString result;
    if (IsLiteral()) {
        // A part of a literal becomes an owned copy, because the literal itself cannot be given a
        // terminator at the cut.
        YChar* block = NewBlockFor(count + 1);
        WidenInto(block, Text8() + index, count);
        block[count] = 0;
        result.m_text = block;
        result.m_length = count;
        result.m_flags = 0;
    } else {
        result.AssignUtf16(Text16() + index, count);
    }
    return result;
}

int32_t YString::Find(YChar ch, int32_t start) const noexcept
{
    if (start < 0)
        return -1;
    for (int32_t i = start; i < m_length; ++i) {
        if (GetChar(i) == ch)
            return i;
    }
    return -1;
}

// Searches backwards from start, which is pulled back to the last character; the default start
// thus searches the whole text. In an empty text start becomes -1 and the loop does not run.
int32_t YString::FindLast(YChar ch, int32_t start) const noexcept
{
    if (start < 0)
        return -1;
    if (start >= m_length)
        start = m_length - 1;
    for (int32_t i = start; i >= 0; --i) {
        if (GetChar(i) == ch)
            return i;
    }
    return -1;
}

// Ignores case for ASCII letters only; accents are not folded here, unlike in CompareNoCase.
int32_t YString::FindNoCase(const YString& pattern, int32_t start) const
{
    int32_t count = pattern.m_length;
    // An empty pattern is never found, so replace loops built on this search cannot stand still on
    // an empty match.
    if (start < 0 || start > m_length || count == 0)
        return -1;
    // The pattern is lowered once; the text is lowered character by character as it is compared.
    YString lowered = pattern.ToLower();
    for (int32_t i = start; i <= m_length - count; ++i) {
        int32_t j = 0;
        while (j < count && LowerAscii(GetChar(i + j)) == lowered.GetChar(j))
            ++j;
        if (j == count)
            return i;
    }
    return -1;
}

// Replacing.

int32_t YString::ReplaceChar(YChar ch, const YString& replacement)
{
    // The copy keeps the replacement unchanged even when it is this string, which the loop edits.
    YString insert(replacement);
    int32_t replaced = 0;
    // The search goes on after the inserted text, so a replacement that holds the character is not
    // replaced again: "a.b" with "." replaced by ".." gives "a..b" and a count of 1.
    for (int32_t i = Find(ch, 0); i >= 0; i = Find(ch, i + insert.m_length)) {
        Remove(i, 1);
        Insert(i, insert);
        ++replaced;
    }
    return replaced;
}

int32_t YString::ReplaceNoCase(const YString& pattern, const YString& replacement)
{
    return ReplaceNoCaseWithin(pattern, replacement, std::numeric_limits<int32_t>::max());
}

int32_t YString::ReplaceNoCaseWithin(const YString& pattern, const YString& replacement, int32_t maxLength)
{
    // The result is built once, so the work grows with the text, not with the matches times it.
    const YString find(pattern);
    const YString insert(replacement);
    const auto copy = [](std::u16string& to, const YString& from, int32_t start, int32_t end) {
        for (int32_t k = start; k < end; ++k)
            to.push_back(from.GetChar(k));
    };
    std::u16string result;
    int32_t replaced = 0;
    int32_t copied = 0;
    for (int32_t i = FindNoCase(find, 0); i >= 0; i = FindNoCase(find, i + find.m_length)) {
        // Checked before copying, in 64 bits. Replacing "a" by "bc" in "xAyA" reaches 3 units at
        // the first match and 0 + 3 + 1 + 2 = 6 at the second, so a limit of 6 gives "xbcybc" and
        // a limit of 5 gives -1.
        if (static_cast<int64_t>(result.size()) + (i - copied) + insert.m_length > maxLength)
            return -1;
        copy(result, *this, copied, i);
        copy(result, insert, 0, insert.m_length);
        // Everything before this position of the original text is already in the result, either
        // copied or replaced.
        copied = i + find.m_length;
        ++replaced;
    }
    if (replaced == 0)
        return 0;
    if (static_cast<int64_t>(result.size()) + (m_length - copied) > maxLength)
        return -1;
    copy(result, *this, copied, m_length);
    // The only change to this string, made after the last length check; the earlier returns leave
    // the text as it was.
    AssignUtf16(result.data(), static_cast<int32_t>(result.size()));
    return replaced;
}

// Trimming, cleaning and case.

void YString::TrimLeft()
{
    // Makes the text owned and unshared even if there turns out to be nothing to trim.
    Reserve(m_length + 1);
    YChar* text = OwnText();
    int32_t skip = 0;
    // Every unit up to 32 counts as blank, tabs and line ends included. A non-breaking space
    // (U+00A0) is kept.
    while (skip < m_length && text[skip] <= 32)
        ++skip;
    if (skip > 0) {
        std::memmove(text, text + skip, static_cast<size_t>(m_length - skip) * sizeof(YChar));
        SetLengthInRoom(m_length - skip);
    }
}

void YString::TrimRight()
{
    Reserve(m_length + 1);
    const YChar* text = OwnText();
    int32_t length = m_length;
    while (length > 0 && text[length - 1] <= 32)
        --length;
    SetLengthInRoom(length);
}

void YString::Trim()
{
    TrimLeft();
    TrimRight();
}

// Tabs, line ends and zero units become spaces too; the length stays the same.
void YString::BlankControlChars()
{
    Reserve(m_length + 1);
    YChar* text = OwnText();
    for (int32_t i = 0; i < m_length; ++i) {
        if (text[i] <= 32)
            text[i] = 32;
    }
}

namespace {

// Packs the kept units to the front in one pass and gives their number. The write position cannot
// overtake the read position, so no second buffer is needed. The caller sets the length and
// terminator.
template <class Drop> int32_t RemoveWhere(YChar* text, int32_t length, Drop drop)
{
    int32_t kept = 0;
    for (int32_t i = 0; i < length; ++i) {
        if (!drop(text[i]))
            text[kept++] = text[i];
    }
    return kept;
}

} // namespace

void YString::RemoveControlChars()
{
    Reserve(m_length + 1);
    // Tab (9), line feed (10) and zero units stay; carriage return (13) goes.
    SetLengthInRoom(RemoveWhere(OwnText(), m_length,
                                [](YChar ch) { return (ch >= 1 && ch <= 8) || (ch >= 11 && ch <= 31); }));
}

void YString::RemoveLineFeeds()
{
    Reserve(m_length + 1);
    SetLengthInRoom(RemoveWhere(OwnText(), m_length, [](YChar ch) { return ch == 10; }));
}

// Builds a new string and leaves this one untouched; an empty text gives an empty literal without
// allocating.
YString YString::ToLower() const
{
    YString result;
    if (m_length == 0)
        return result;
    YChar* block = NewBlockFor(m_length + 1);
    for (int32_t i = 0; i < m_length; ++i)
        block[i] = LowerAscii(GetChar(i));
    block[m_length] = 0;
    result.m_text = block;
    result.m_length = m_length;
    result.m_flags = 0;
    return result;
}

// Other.

uint32_t YString::ToFourCC() const noexcept
{
    uint32_t tag = 0;
    // The first character goes into the lowest byte: "abcd" gives 0x64636261. A shorter text
    // leaves the upper bytes zero, and only the low 8 bits of each character count.
    for (int32_t i = 0; i < 4 && i < m_length; ++i)
        tag |= static_cast<uint32_t>(GetChar(i) & 0xFF) << (8 * i);
    return tag;
}

YString YString::FormatPrintf(const char* format, ...)
{
    char buffer[8192];
    va_list arguments;
    va_start(arguments, format);
    // Output beyond 8191 bytes is cut off, as vsnprintf keeps the last byte for the terminator. A
    // negative result is an error and gives an empty text.
    int written = std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    if (written < 0)
        buffer[0] = 0;
    return FromAnsi(buffer);
}

bool YString::operator==(const YString& other) const noexcept
{
    if (m_length != other.m_length)
        return false;
    // A shortcut for shared texts. Otherwise the characters are compared one by one, so a literal
    // and an owned block with the same widened characters are equal.
    if (m_text == other.m_text && IsLiteral() == other.IsLiteral())
        return true;
    for (int32_t i = 0; i < m_length; ++i) {
        if (GetChar(i) != other.GetChar(i))
            return false;
    }
    return true;
}

// Lists of strings and filters.

void YString::Split(YChar separator, YList<YString>& parts) const
{
    YString text(*this); // the list may hold this string
    int32_t length = text.m_length;
    int32_t position = 0;
    // Separators at the start are skipped and one at the end adds no part, but an empty part
    // between two separators is kept: ",a,,b," split at "," gives "a", "" and "b". Parts are added
    // to what the list already holds.
    while (position < length && text.GetChar(position) == separator)
        ++position;
    while (position < length) {
        int32_t next = text.Find(separator, position);
        if (next < 0) {
            parts.Add(text.Mid(position, length - position));
            return;
        }
        parts.Add(next > position ? text.Mid(position, next - position) : YString());
        position = next + 1;
    }
}

int32_t YString::ReplaceRepeatedly(const YList<YString>& patterns, const YList<YString>& replacements,
                                   int32_t maxLength)
{
    // A pair whose replacement holds its own pattern would repeat without end, and one that
    // holds it twice doubles the text each pass: both the passes and the length are bounded.
    const int32_t pairs = std::min(patterns.GetCount(), replacements.GetCount());
    // All passes work on this copy, so giving up with -1 leaves the string itself unchanged.
    YString text(*this);
    int32_t total = 0;
    for (int32_t pass = 0; pass < MaxReplacePasses; ++pass) {
        int32_t replaced = 0;
        for (int32_t i = 0; i < pairs; ++i) {
            const int32_t count = text.ReplaceNoCaseWithin(patterns[i], replacements[i], maxLength);
            if (count < 0)
                return -1;
            replaced += count;
        }
        // The text is stored only after a pass that changed nothing. That pass counts towards the
        // limit, so a pair like "A" to "a", which matches its own result, runs out of passes and
        // gives -1.
        if (replaced == 0) {
            *this = text;
            return total;
        }
        total += replaced;
    }
    return -1;
}

// Keeps just the characters the filter accepts, in their order.
void YString::Filter(const YCharFilter::Interface& filter)
{
    Reserve(m_length + 1);
    SetLengthInRoom(RemoveWhere(OwnText(), m_length, [&](YChar ch) { return !filter.Accepts(ch); }));
}
