// Message templates and the chunked text buffer that collects their literal text.
#include "core/YFormatter.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <memory>

#include "core/CoreTexts.h"
#include "core/YException.h"

// ---- YTextBuffer ----

YTextBuffer::~YTextBuffer()
{
    // Text still in the chunk reaches the target here, so the target must outlive the buffer.
    Flush();
}

// On entry the count is below ChunkSize, because a full chunk is flushed before the call returns;
// that keeps the store below in range.
void YTextBuffer::Put(YChar ch)
{
    m_chars[m_count++] = ch;
    // ">=" rather than "==" lets the compiler see that the count never passes the chunk.
    if (m_count >= ChunkSize) {
        Flush();
    }
}

void YTextBuffer::Flush()
{
    if (m_count == 0) {
        return;
    }
    // After a full chunk the count equals ChunkSize, so the array needs one element beyond the
    // chunk for this terminator.
    m_chars[m_count] = 0;
    m_target->AppendUtf16(m_chars, m_count);
    m_count = 0;
}

// ---- YFormatter ----

struct YFormatter::State
{
    // Starts at 1 for the formatter that creates the block; Release deletes the block when the
    // last owner lets go.
    std::atomic<int32_t> referenceCount{1};
    Slot slots[MaxArguments];
    YString result;
    // Highest placeholder number plus one, not the number of placeholders: "{2}" alone gives 3,
    // and the first two arguments are taken without leaving text.
    int32_t slotCount = 0;
    int32_t currentSlot = 0;
};

namespace {

// The number helpers take widths up to this; a template can ask for up to 99.
constexpr int32_t MaxHelperWidth = 62;

bool IsDigit(YChar ch)
{
    return ch >= u'0' && ch <= u'9';
}

// Reads up to maxDigits decimal digits at index; none read gives 0.
int32_t ReadDecimal(const YString& pattern, int32_t& index, int32_t maxDigits)
{
    const int32_t length = pattern.GetLength();
    int32_t value = 0;
    for (int32_t digits = 0; digits < maxDigits && index < length && IsDigit(pattern[index]); ++digits) {
        value = value * 10 + (pattern[index++] - u'0');
    }
    return value;
}

// Digits of a magnitude padded to the width, '-' in front for a negative value: the
// number helpers' own rule, for the widths and the one magnitude they do not take.
YString WideIntegerText(uint64_t magnitude, bool negative, const YFormatter::Slot& slot)
{
    const uint8_t radix = (slot.flags & YFormatter::FlagHexadecimal) ? 16 : 10;
    const YChar fill = slot.fill;
    // The helper pads as far as it can and the rest is filled in below. The sign is not counted in
    // the width: -5 at width 70 gives '-' followed by 70 characters.
    YString digits = YString::FromUInt64(
        magnitude, radix, static_cast<uint8_t>(std::min<int32_t>(slot.width, MaxHelperWidth)), fill);
    YString text;
    if (negative) {
        text.Append("-");
    }
    if (slot.width > digits.GetLength()) {
        text.AppendFill(fill, slot.width - digits.GetLength());
    }
    text.Append(digits);
    return text;
}

YString SignedText(int64_t value, const YFormatter::Slot& slot)
{
    if (slot.width > MaxHelperWidth || value == std::numeric_limits<int64_t>::min()) {
        // Negating in unsigned arithmetic is defined for the minimum too, whose magnitude 2^63
        // does not fit an int64_t.
        const uint64_t magnitude =
            value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        return WideIntegerText(magnitude, value < 0, slot);
    }
    const uint8_t radix = (slot.flags & YFormatter::FlagHexadecimal) ? 16 : 10;
    return YString::FromInt64(value, radix, static_cast<uint8_t>(slot.width), slot.fill);
}

YString UnsignedText(uint64_t value, const YFormatter::Slot& slot)
{
    if (slot.width > MaxHelperWidth) {
        return WideIntegerText(value, false, slot);
    }
    const uint8_t radix = (slot.flags & YFormatter::FlagHexadecimal) ? 16 : 10;
    return YString::FromUInt64(value, radix, static_cast<uint8_t>(slot.width), slot.fill);
}

// The plus goes in front of any padding, as the minus does in WideIntegerText.
YString WithPlus(bool plus, const YString& text)
{
    return plus ? YString::ConcatLiteral("+", text) : text;
}

} // namespace

YFormatter::YFormatter(const YString& pattern)
{
    auto state = std::make_unique<State>();
    m_state = state.get();
    Parse(pattern); // a throw frees the half-built block with the unique_ptr
    state.release();
}

// Copies share one block: an argument given to one copy shows in the others and moves their
// current slot as well. Only the count is atomic, not the text or the slots.
YFormatter::YFormatter(const YFormatter& other) noexcept : m_state(other.m_state)
{
    m_state->referenceCount.fetch_add(1, std::memory_order_relaxed);
}

YFormatter& YFormatter::operator=(const YFormatter& other) noexcept
{
    if (m_state != other.m_state) {
        // The new block is counted before the old one is released; two formatters that already
        // share a block skip both steps.
        other.m_state->referenceCount.fetch_add(1, std::memory_order_relaxed);
        Release();
        m_state = other.m_state;
    }
    return *this;
}

YFormatter::~YFormatter()
{
    Release();
}

void YFormatter::Release() noexcept
{
    // The acquire-release order makes the writes of the other owners visible to the one that
    // deletes the block.
    if (m_state->referenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete m_state;
    }
    m_state = nullptr;
}

// Collects the literal text in result and notes for each placeholder where its argument will go;
// the placeholders themselves leave no characters there.
void YFormatter::Parse(const YString& pattern)
{
    State& state = *m_state;
    // If a throw leaves this function, the buffer's destructor still flushes into result; the
    // block is alive then, as the constructor's unique_ptr frees it later.
    YTextBuffer literal(state.result);
    const int32_t length = pattern.GetLength();
    int32_t index = 0;
    while (index < length) {
        const YChar ch = pattern[index++];
        if (ch == u'}') {
            // "}x" gives x; a lone "}" at the very end gives nothing.
            if (index < length) {
                literal.Put(pattern[index++]);
            }
            continue;
        }
        if (ch != u'{') {
            literal.Put(ch);
            continue;
        }
        if (index < length && pattern[index] == u'{') {
            literal.Put(u'{');
            ++index;
            continue;
        }

        // A placeholder. Numbers beyond the slots are read and dropped, leaving nothing.
        const int32_t number = ReadDecimal(pattern, index, 3);
        // The options of a dropped number must still be read up to its '}', so they go into this
        // throwaway slot.
        Slot ignored;
        Slot* slot = &ignored;
        if (number < MaxArguments) {
            state.slotCount = std::max(state.slotCount, number + 1);
            slot = &state.slots[number];
            // Characters still in the buffer count too. A number used twice keeps its last
            // position, while its flags add up.
            slot->insertPosition = state.result.GetLength() + literal.GetCount();
            // Counts the placeholders already placed at this same position. In "{1}{0}" both sit
            // at 0, slot 1 with no ties and slot 0 with one, which records that slot 1 comes
            // first.
            uint8_t ties = 0;
            for (int32_t other = 0; other < state.slotCount; ++other) {
                if (other != number && state.slots[other].insertPosition == slot->insertPosition) {
                    ++ties;
                }
            }
            slot->ties = ties;
        }

        for (;;) {
            if (index >= length) {
                throw YException(YString::Empty, CoreTexts::FormatEndsInArgument, 0);
            }
            const YChar option = pattern[index++];
            if (option == u'}') {
                break;
            }
            switch (option) {
            case u'x':
                slot->flags |= FlagHexadecimal;
                break;
            case u'+':
                slot->flags |= FlagPlusSign;
                break;
            case u'0':
            case u' ':
                // The first digit here is the fill, the next two the width: "{0,08}" pads with
                // zeros to 8. Without the separator, "{008}" would name placeholder 8, since the
                // number takes up to three digits.
                slot->fill = static_cast<uint8_t>(option);
                slot->width = static_cast<int8_t>(ReadDecimal(pattern, index, 2));
                break;
            case u'.':
                slot->precision = static_cast<int8_t>(ReadDecimal(pattern, index, 2));
                break;
            default:
                break; // separators, stray digits and letters mean nothing
            }
        }
    }
    literal.Flush();
}

const YFormatter::Slot& YFormatter::CurrentSlot() const noexcept
{
    // Operators read options before they know whether the argument has a place; past the last slot
    // they get these defaults and InsertArgument drops the text.
    static const Slot unused;
    const State& state = *m_state;
    return state.currentSlot < state.slotCount ? state.slots[state.currentSlot] : unused;
}

void YFormatter::InsertArgument(const YString& text)
{
    State& state = *m_state;
    if (state.currentSlot >= state.slotCount) {
        return; // more arguments than the template names: dropped
    }
    const int32_t position = state.slots[state.currentSlot].insertPosition;
    if (position >= 0) {
        state.result.Insert(position, text);
    }
    AdvanceArgument(text.GetLength());
}

// Moves the positions of the slots still to be filled. "a{0}b{1}" starts as "ab" with positions 1
// and 2; inserting "XYZ" gives "aXYZb" and moves the second to 5.
void YFormatter::AdvanceArgument(int32_t insertedLength)
{
    State& state = *m_state;
    const int32_t current = state.currentSlot;
    if (current >= state.slotCount) {
        return;
    }
    const Slot& inserted = state.slots[current];
    // A number the template skips took no text, so nothing moves.
    if (inserted.insertPosition >= 0) {
        for (int32_t j = current + 1; j < state.slotCount; ++j) {
            Slot& later = state.slots[j];
            // Ties keep placeholders at one position in template order.
            if (later.insertPosition > inserted.insertPosition ||
                (later.insertPosition == inserted.insertPosition && later.ties > inserted.ties)) {
                later.insertPosition += insertedLength;
            }
        }
    }
    state.currentSlot = current + 1;
}

// Can be called before all arguments are given: unfilled placeholders simply show nothing.
YString YFormatter::ToString() const
{
    return m_state->result;
}

YFormatter& YFormatter::operator<<(const YString& text)
{
    InsertArgument(text);
    return *this;
}

YFormatter& YFormatter::operator<<(const char* text)
{
    InsertArgument(YString(text));
    return *this;
}

YFormatter& YFormatter::operator<<(int64_t value)
{
    // The options are read before InsertArgument, which moves on to the next slot. Zero gets no
    // plus.
    const Slot& slot = CurrentSlot();
    InsertArgument(WithPlus((slot.flags & FlagPlusSign) && value > 0, SignedText(value, slot)));
    return *this;
}

YFormatter& YFormatter::operator<<(uint64_t value)
{
    const Slot& slot = CurrentSlot();
    InsertArgument(WithPlus((slot.flags & FlagPlusSign) && value != 0, UnsignedText(value, slot)));
    return *this;
}

YFormatter& YFormatter::operator<<(double value)
{
    const Slot& slot = CurrentSlot();
    // Only the plus flag and the precision apply to a double; width, fill and hexadecimal are not
    // used. The threshold keeps the plus off zero and vanishingly small values.
    InsertArgument(WithPlus((slot.flags & FlagPlusSign) && value > 1e-20,
                            YString::FromDouble(value, static_cast<uint8_t>(slot.precision))));
    return *this;
}
