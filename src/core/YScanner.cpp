// Pattern matching for YScanner and the readers that turn captured fields into numbers.
#include "core/YScanner.h"

#include <atomic>
#include <memory>

#include "core/CoreTexts.h"
#include "core/YException.h"

// Matches a text against a pattern once, in the constructor, and keeps the captured pieces in a
// reference-counted block that copies of a handle share. Match walks pattern and text side by side
// and returns at the first mismatch, so what was captured up to there stays readable. The readers
// then hand out fields by argument number, from currentField up to fieldCount, whatever order the
// pattern names them in. As the position lives in the shared block, a read through one copy moves
// the others on too.
struct YScanner::State
{
    std::atomic<int32_t> referenceCount{1};
    YStringAndValue fields[MaxFields];
    YString text;
    int32_t fieldCount = 0;
    int32_t currentField = 0;
};

namespace {

bool IsDigit(YChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Skips up to two decimal digits (a width or precision, which scanning ignores).
int32_t SkipDigits(const YString& pattern, int32_t j, int32_t patternLength)
{
    for (int32_t k = 0; k < 2 && j < patternLength && IsDigit(pattern[j]); ++k) {
        ++j;
    }
    return j;
}

[[noreturn]] void ThrowUnclosedPlaceholder()
{
    throw YException(YString(), YString(CoreTexts::FormatEndsInArgument), 0);
}

} // namespace

YScanner::YScanner(const YString& pattern, const YString& text)
{
    // Owned here until matching has succeeded: a throw frees the half-built state.
    auto state = std::make_unique<State>();
    state->text = text;
    // Match works through m_state, so the pointer is set while the unique_ptr still owns the
    // block. The destructor of this handle does not run when its constructor throws, so the block
    // is not freed twice.
    m_state = state.get();
    Match(pattern);
    state.release();
}

YScanner::YScanner(const YScanner& other) noexcept : m_state(other.m_state)
{
    m_state->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

YScanner& YScanner::operator=(const YScanner& other) noexcept
{
    if (m_state != other.m_state) {
        // The new block is counted before the old one is let go. Handles that already share a
        // block, self-assignment included, skip both steps.
        other.m_state->referenceCount.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_state = other.m_state;
    }
    return *this;
}

YScanner::~YScanner()
{
    Release();
}

void YScanner::Release() noexcept
{
    // fetch_sub gives the count before the subtraction, so 1 means that this was the last handle.
    if (m_state != nullptr && m_state->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete m_state;
    }
    m_state = nullptr;
}

void YScanner::Match(const YString& pattern)
{
    const YString& text = m_state->text;
    const int32_t patternLength = pattern.GetLength();
    const int32_t textLength = text.GetLength();
    int32_t i = 0;
    int32_t j = 0;
    // Matching ends as soon as either side runs out: "12," against "{0},{1}" leaves a field count
    // of 1, because the second placeholder is never reached.
    while (i < textLength && j < patternLength) {
        const YChar p = pattern[j];
        // Tested before the single brace, which would otherwise take "{{" as the start of a
        // placeholder. The pair matches one "{" in the text.
        if (p == u'{' && j + 1 < patternLength && pattern[j + 1] == u'{') {
            if (text[i] != u'{') {
                return;
            }
            ++i;
            j += 2;
        } else if (p == u'{') {
            // Argument number: up to three decimal digits, none reading as 0.
            ++j;
            int32_t number = 0;
            for (int32_t k = 0; k < 3 && j < patternLength && IsDigit(pattern[j]); ++k, ++j) {
                number = number * 10 + (pattern[j] - u'0');
            }
            intptr_t flags = 0;
            while (true) {
                if (j >= patternLength) {
                    ThrowUnclosedPlaceholder();
                }
                // Characters without a meaning here are skipped up to the closing brace.
                const YChar option = pattern[j++];
                if (option == u'}') {
                    break;
                }
                if (option == u'x') {
                    flags |= FlagHexadecimal;
                } else if (option == u'+') {
                    flags |= FlagPlusSign;
                } else if (option == u'0' || option == u' ' || option == u'.') {
                    j = SkipDigits(pattern, j, patternLength);
                }
            }
            // The capture runs up to the character that follows the placeholder in the
            // pattern, or up to a blank or control character when that is one (or none).
            const YChar stop = j < patternLength ? pattern[j] : YChar(0);
            int32_t end = i;
            // With "{0},{1}" and "12,34" the first stop is the comma, so field 0 gets "12".
            // Nothing follows the second placeholder, so field 1 runs to the next blank or the end
            // and gets "34".
            if (stop > 32) {
                while (end < textLength && text[end] != stop) {
                    ++end;
                }
            } else {
                while (end < textLength && text[end] > 32) {
                    ++end;
                }
            }
            // A placeholder counts even when its number is 32 or more and its text is dropped. A
            // repeated number overwrites the earlier capture.
            ++m_state->fieldCount;
            if (number < MaxFields) {
                m_state->fields[number].text = text.Mid(i, end - i);
                m_state->fields[number].value = flags;
            }
            i = end;
        } else if (p == u'}') {
            // "}" and the character behind it match that character alone.
            if (j + 1 >= patternLength || text[i] != pattern[j + 1]) {
                return;
            }
            ++i;
            j += 2;
        } else if (p > 32) {
            if (text[i] != p) {
                return;
            }
            ++i;
            ++j;
        } else {
            // White space in the pattern matches a run of one or more in the text.
            if (text[i] > 32) {
                return;
            }
            while (j < patternLength && pattern[j] <= 32) {
                ++j;
            }
            while (i < textLength && text[i] <= 32) {
                ++i;
            }
        }
    }
}

int32_t YScanner::GetFieldCount() const noexcept
{
    return m_state->fieldCount;
}

int32_t YScanner::GetCurrentField() const noexcept
{
    return m_state->currentField;
}

// The reference points into the shared block and is valid only while some handle still holds that
// block.
const YStringAndValue& YScanner::GetField(int32_t number) const noexcept
{
    return m_state->fields[number];
}

YScanner& YScanner::operator>>(int64_t& value)
{
    State& s = *m_state;
    if (s.currentField < s.fieldCount && s.currentField < MaxFields) {
        const YStringAndValue& field = s.fields[s.currentField];
        // Unlike ReadNarrow, this reader moves on whether or not the text held a number.
        value = field.text.ToInt64((field.value & FlagHexadecimal) != 0 ? 16 : 10);
        ++s.currentField;
    }
    return *this;
}

// Returns false only when there is no field left. A field without a number still gives true, so
// that the caller stores the 0.
bool YScanner::ReadNarrow(int64_t& value)
{
    State& s = *m_state;
    if (s.currentField >= s.fieldCount || s.currentField >= MaxFields) {
        return false;
    }
    const YStringAndValue& field = s.fields[s.currentField];
    int32_t used = 0;
    value = field.text.ToInt64((field.value & FlagHexadecimal) != 0 ? 16 : 10, &used);
    if (used == 0) {
        // No number here: the reading ends, and later targets keep their values.
        value = 0;
        // With three fields and a failure at field 1 the count drops to 1, so the test at the top
        // of each reader fails from then on, for the other copies as well.
        s.fieldCount = s.currentField;
    } else {
        ++s.currentField;
    }
    return true;
}

YScanner& YScanner::operator>>(int32_t& value)
{
    int64_t wide = 0;
    if (ReadNarrow(wide)) {
        value = static_cast<int32_t>(wide);
    }
    return *this;
}

YScanner& YScanner::operator>>(int16_t& value)
{
    int64_t wide = 0;
    if (ReadNarrow(wide)) {
        value = static_cast<int16_t>(wide);
    }
    return *this;
}

YScanner& YScanner::operator>>(uint8_t& value)
{
    int64_t wide = 0;
    if (ReadNarrow(wide)) {
        value = static_cast<uint8_t>(wide);
    }
    return *this;
}

YScanner& YScanner::operator>>(double& value)
{
    State& s = *m_state;
    if (s.currentField < s.fieldCount && s.currentField < MaxFields) {
        value = s.fields[s.currentField].text.ToDouble();
        ++s.currentField;
    }
    return *this;
}

std::pair<double, double> YParseNumberPair(const YString& text)
{
    // For "3;4" the first pattern finds no comma, captures the whole text as field 0 and stops at
    // a count of 1. The second pattern then gives 3 and 4.
    YScanner scanner(YString("{0},{1}"), text);
    if (scanner.GetFieldCount() < 2) {
        scanner = YScanner(YString("{0};{1}"), text);
    }
    std::pair<double, double> numbers(0.0, 0.0);
    // For a lone "5" only the first read finds a field, and the second number keeps its initial 0.
    scanner >> numbers.first >> numbers.second;
    return numbers;
}
