// Number values: construction, steps, positions, parsing and storage of the six instances.
#include "xml/YValueNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "core/YFormatter.h"
#include "core/YSaturating.h"
#include "core/YScanner.h"
#include "xml/XmlTexts.h"
#include "xml/YXmlItem.h"

namespace {

// Keeps one number within its limits and turns steps, positions and texts into a new number of the
// storage type. The setters end in StoreAndCompare or StoreIfDifferent, which write through m_ref
// and then call the virtual Clamp, so a derived class can add its own rounding there. FromText,
// LoadFromXml and LoadDefinition write to m_ref directly and leave the number unclamped until a
// later Clamp. Integer results are worked out in 64 bits and cut to the storage type last;
// floating-point ones run mostly in double.
constexpr int64_t Int64Max = std::numeric_limits<int64_t>::max();
constexpr int64_t Int64Min = std::numeric_limits<int64_t>::min();

// The upper test uses 2^63 with >= because double cannot hold the largest int64_t exactly. The
// lower test uses < because -2^63 itself still fits.
int64_t SaturatingFromDouble(double number)
{
    // NaN fails both comparisons below and would reach the cast, where the result is undefined.
    if (std::isnan(number)) {
        return 0;
    }
    if (number >= 9223372036854775808.0) {
        return Int64Max;
    }
    if (number < -9223372036854775808.0) {
        return Int64Min;
    }
    return static_cast<int64_t>(number);
}

// Goes to the nearest limit instead of wrapping: 40000 cut to int16_t gives 32767. For int64_t
// neither test can hold, so the number passes unchanged.
template <class T> T CutInteger(int64_t number)
{
    if (number > static_cast<int64_t>(std::numeric_limits<T>::max())) {
        return std::numeric_limits<T>::max();
    }
    if (number < static_cast<int64_t>(std::numeric_limits<T>::min())) {
        return std::numeric_limits<T>::min();
    }
    return static_cast<T>(number);
}

template <class T> T CutFloating(double number)
{
    if constexpr (std::is_same_v<T, float>) {
        // Beyond the float range the number becomes an infinity rather than undefined.
        if (number > std::numeric_limits<float>::max()) {
            return std::numeric_limits<float>::infinity();
        }
        if (number < -std::numeric_limits<float>::max()) {
            return -std::numeric_limits<float>::infinity();
        }
    }
    // NaN fails the range tests and arrives here still as NaN; Clamp does not remove it either.
    return static_cast<T>(number);
}

// The text an attribute of the definition holds, converted directly (no scanning).
template <class T, bool Integer> T DefinitionNumber(const YString& text)
{
    if constexpr (Integer) {
        return CutInteger<T>(text.ToInt64(10));
    } else {
        return CutFloating<T>(text.ToDouble());
    }
}

} // namespace

template <class T, class U, int I, int N>
YValueNumber<T, U, I, N>::YValueNumber(const YValueRef<T>& reference, T minimum, T maximum)
    : m_ref(reference), m_minimum(minimum), m_maximum(maximum), m_smallStep(), m_largeStep(), m_default(),
      m_format(XmlTexts::DefaultNumberFormat)
{
    // Construction clamps as the base does, without a derived grid.
    YValueNumber::Clamp();
    // Reads the caller's reference, not m_ref. A bound variable has already been clamped through
    // the pointer, but a carried 150 in the range 0 to 100 leaves the value at 100 and the default
    // at 150. Clamp limits it again when ResetToDefault stores it.
    m_default = reference.Get();
    if constexpr (IsInteger) {
        const double range = static_cast<double>(maximum) - static_cast<double>(minimum);
        // The small step is a thousandth of the range, cut to a whole number and at least 1: a
        // range of 0 to 5000 gives steps of 5 and 50, and 0 to 100 gives 1 and 10.
        int64_t step = SaturatingFromDouble(std::trunc(range * 0.001));
        if (step <= 0) {
            step = 1;
        }
        m_smallStep = CutInteger<T>(step);
        m_largeStep = CutInteger<T>(YSaturatingMultiply(10, step));
    } else {
        U step = (static_cast<U>(maximum) - static_cast<U>(minimum)) * 0.001;
        // Written as a negated test so that a NaN step is replaced as well as a zero or negative
        // one.
        if (!(step > 0)) {
            step = 1;
        }
        m_smallStep = static_cast<T>(step);
        // Taken from the stored small step, so with float storage the large step is ten times the
        // already narrowed number.
        m_largeStep = static_cast<T>(10 * static_cast<U>(m_smallStep));
    }
}

template <class T, class U, int I, int N> YValueNumber<T, U, I, N>::~YValueNumber() = default;

template <class T, class U, int I, int N> YString YValueNumber<T, U, I, N>::ToText()
{
    if constexpr (IsInteger) {
        return YString::FromInt64(GetValue());
    } else {
        return YString::FromDouble(GetValue(), 6);
    }
}

template <class T, class U, int I, int N> void YValueNumber<T, U, I, N>::FromText(const YString& text)
{
    m_ref.Put(DefinitionNumber<T, IsInteger>(text));
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::ResetToDefault()
{
    return StoreIfDifferent(m_default);
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::SaveToXml(YXmlItem& item)
{
    const T value = GetValue();
    // The branch follows the storage type because each attribute setter writes its own number
    // form; int16_t and int32_t share the last one.
    if constexpr (std::is_same_v<T, double>) {
        item.SetAttributeNumber(m_name, value);
    } else if constexpr (std::is_same_v<T, float>) {
        item.SetFloatAttribute(m_name, value);
    } else if constexpr (std::is_same_v<T, int64_t>) {
        item.SetInt64Attribute(m_name, value);
    } else {
        item.SetIntAttribute(m_name, value);
    }
    return true;
}

template <class T, class U, int I, int N> void YValueNumber<T, U, I, N>::LoadFromXml(YXmlItem& item)
{
    // GetCachedAttribute takes no name, so it has to follow the HasAttribute call for the wanted
    // attribute with no other lookup in between.
    if (!item.HasAttribute(m_name)) {
        ResetToDefault();
        return;
    }
    T number{};
    // Scans with the default format, not m_format, so a display format with a unit in it does not
    // affect loading. Text that fails the scan leaves the present number in place and does not
    // reset it.
    if (ReadScannedNumber(YString(XmlTexts::DefaultNumberFormat), item.GetCachedAttribute(), number)) {
        m_ref.Assign(number);
    }
}

template <class T, class U, int I, int N> void YValueNumber<T, U, I, N>::LoadDefinition(YXmlItem& item)
{
    LoadId(item);
    if (item.HasAttribute(YString("min"))) {
        m_minimum = DefinitionNumber<T, IsInteger>(item.GetCachedAttribute());
    }
    if (item.HasAttribute(YString("max"))) {
        m_maximum = DefinitionNumber<T, IsInteger>(item.GetCachedAttribute());
    }
    // Remembered because the later lookups replace the cached attribute, and because "value"
    // becomes the default only when no "default" was given. With default 5 and value 7 the number
    // is 7 and a reset returns to 5; with value 7 alone both are 7.
    const bool hasDefault = item.HasAttribute(YString("default"));
    if (hasDefault) {
        m_default = DefinitionNumber<T, IsInteger>(item.GetCachedAttribute());
        m_ref.Assign(m_default);
    }
    if (item.HasAttribute(YString("value"))) {
        // Put leaves the set flag alone, whereas the "default" branch sets it through Assign.
        m_ref.Put(DefinitionNumber<T, IsInteger>(item.GetCachedAttribute()));
        if (!hasDefault) {
            m_default = GetValue();
        }
    }
    if (item.HasAttribute(YString("inc"))) {
        m_smallStep = DefinitionNumber<T, IsInteger>(item.GetCachedAttribute());
    }
    if (item.HasAttribute(YString("maxinc"))) {
        // Without "maxinc" the large step is only raised, never lowered: inc 20 over a large step
        // of 10 makes both 20. An explicit "maxinc" is taken as it stands.
        m_largeStep = DefinitionNumber<T, IsInteger>(item.GetCachedAttribute());
    } else if (m_largeStep < m_smallStep) {
        m_largeStep = m_smallStep;
    }
    if (item.HasAttribute(YString("format"))) {
        m_format = item.GetCachedAttribute();
    }
}

template <class T, class U, int I, int N>
const YCharFilter::Interface* YValueNumber<T, U, I, N>::GetCharFilter() const
{
    // A range that holds no negative number offers no minus sign.
    const bool unsignedRange = m_minimum >= T{0};
    if constexpr (IsInteger) {
        if (unsignedRange) {
            return &YCharFilter::UnsignedInteger;
        }
        return &YCharFilter::Integer;
    } else {
        if (unsignedRange) {
            return &YCharFilter::UnsignedFloat;
        }
        return &YCharFilter::Float;
    }
}

template <class T, class U, int I, int N> YString YValueNumber<T, U, I, N>::GetDisplayText() const
{
    YFormatter formatter(m_format);
    if constexpr (IsInteger) {
        formatter << static_cast<int64_t>(GetValue());
    } else {
        formatter << static_cast<double>(GetValue());
    }
    return formatter.ToString();
}

template <class T, class U, int I, int N> YString YValueNumber<T, U, I, N>::GetTextAt(double position) const
{
    YFormatter formatter(m_format);
    if constexpr (IsInteger) {
        // Goes through NumberAt so that the text shows the same rounded number that SetNormalized
        // would pass on for this position.
        formatter << static_cast<int64_t>(NumberAt(position));
    } else {
        const double minimum = static_cast<double>(m_minimum);
        formatter << minimum + (static_cast<double>(m_maximum) - minimum) * position;
    }
    return formatter.ToString();
}

template <class T, class U, int I, int N>
bool YValueNumber<T, U, I, N>::ReadScannedNumber(const YString& pattern, const YString& text, T& number)
{
    YScanner scanner(pattern, text);
    // With any other number of fields, number stays untouched and SetFromText reports no change.
    if (scanner.GetFieldCount() != 1) {
        return false;
    }
    if constexpr (IsInteger) {
        if constexpr (std::is_same_v<T, int64_t>) {
            int64_t read = 0;
            scanner >> read;
            number = read;
        } else {
            T read = 0;
            scanner >> read;
            // A narrow field without digits ends the reading without taking the field.
            if (scanner.GetCurrentField() == 0) {
                return false;
            }
            number = read;
        }
    } else {
        double read = 0.0;
        scanner >> read;
        // A number beyond the float range becomes an infinity, which the clamping in SetFromText
        // then brings to the maximum or minimum.
        number = CutFloating<T>(read);
    }
    return true;
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::SetFromText(const YString& text)
{
    T number{};
    if (!ReadScannedNumber(m_format, text, number)) {
        return false;
    }
    return StoreAndCompare(number);
}

template <class T, class U, int I, int N> void YValueNumber<T, U, I, N>::Clamp()
{
    // Assign runs only for a number outside the range, so clamping a number already inside leaves
    // the set flag as it was. The minimum is tested last and wins if the limits are reversed.
    if (GetValue() > m_maximum) {
        m_ref.Assign(m_maximum);
    }
    if (GetValue() < m_minimum) {
        m_ref.Assign(m_minimum);
    }
}

template <class T, class U, int I, int N>
bool YValueNumber<T, U, I, N>::StepBy(int32_t count, int32_t exponent)
{
    const double power = std::pow(2.0, static_cast<double>(exponent));
    if constexpr (IsInteger) {
        // 2^exponent is cut to an integer first, so a negative exponent gives no step.
        const double wanted = std::trunc(power) * static_cast<double>(m_smallStep);
        // The limit is compared in double, before any cast, so a huge exponent cannot overflow.
        // With steps 5 and 50, exponent 2 gives 20 and exponent 4 gives 50 instead of 80.
        const int64_t step = wanted > static_cast<double>(m_largeStep) ? static_cast<int64_t>(m_largeStep)
                                                                       : SaturatingFromDouble(wanted);
        return StoreAndCompare(CutInteger<T>(YSaturatingAdd(GetValue(), YSaturatingMultiply(count, step))));
    } else {
        // Unlike the integer branch, a negative exponent gives finer steps here: exponent -1 moves
        // by half a small step.
        U step = static_cast<U>(power * static_cast<U>(m_smallStep));
        if (step > static_cast<U>(m_largeStep)) {
            step = static_cast<U>(m_largeStep);
        }
        return StoreAndCompare(CutFloating<T>(static_cast<U>(GetValue()) + count * step));
    }
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::Increment(int32_t count)
{
    if constexpr (N != 0) {
        // One count is a thousandth of the normalised range. GetNormalized and SetNormalized are
        // virtual, so an overriding class decides what that means in numbers. SetNormalized does
        // not limit the position, so it is limited here first.
        double position = GetNormalized() + count * 0.001;
        position = position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
        return SetNormalized(position);
    } else if constexpr (IsInteger) {
        // Larger counts (a fast wheel, a held key) move in bigger strides.
        int64_t strides = (count < 0 ? -static_cast<int64_t>(count) : static_cast<int64_t>(count)) / 4;
        // Counts of 1 to 7 make one stride, 8 makes two and 12 three. The count is widened before
        // it is negated, since the lowest int32_t has no positive counterpart in 32 bits.
        if (strides < 1) {
            strides = 1;
        }
        // A count of 0 needs sign 0, as strides has been raised to 1 and would otherwise move the
        // number.
        const int64_t sign = count > 0 ? 1 : (count < 0 ? -1 : 0);
        const int64_t move = YSaturatingMultiply(sign * strides, static_cast<int64_t>(m_smallStep));
        return StoreAndCompare(CutInteger<T>(YSaturatingAdd(GetValue(), move)));
    } else {
        return StoreAndCompare(
            CutFloating<T>(static_cast<U>(GetValue()) + count * static_cast<U>(m_smallStep)));
    }
}

template <class T, class U, int I, int N> double YValueNumber<T, U, I, N>::GetNormalized() const
{
    // Equal limits would divide by zero below.
    if (m_minimum == m_maximum) {
        return 0.0;
    }
    const double minimum = static_cast<double>(m_minimum);
    const double position =
        (static_cast<double>(GetValue()) - minimum) / (static_cast<double>(m_maximum) - minimum);
    // A number loaded without clamping can lie outside the range; its position is still reported
    // within 0 to 1.
    return position < 0.0 ? 0.0 : (position > 1.0 ? 1.0 : position);
}

template <class T, class U, int I, int N> T YValueNumber<T, U, I, N>::NumberAt(double position) const
{
    if constexpr (IsInteger) {
        const double range = static_cast<double>(m_maximum) - static_cast<double>(m_minimum);
        // Adding 0.5 before cutting rounds to the nearest whole offset from the minimum: in 0 to
        // 10, position 0.25 gives 2.5, then 3.
        const int64_t offset = SaturatingFromDouble(std::trunc(range * position + 0.5));
        return CutInteger<T>(YSaturatingAdd(m_minimum, offset));
    } else if constexpr (std::is_same_v<T, float>) {
        // Float storage takes the product in single precision.
        const float product = (m_maximum - m_minimum) * static_cast<float>(position);
        return m_minimum + product;
    } else {
        return m_minimum + (m_maximum - m_minimum) * position;
    }
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::SetNormalized(double position)
{
    return StoreIfDifferent(NumberAt(position));
}

template <class T, class U, int I, int N> int32_t YValueNumber<T, U, I, N>::GetCount() const
{
    if constexpr (IsInteger) {
        // A range wider than the count can say has as many steps as it can say.
        const int64_t count = YSaturatingAdd(YSaturatingSubtract(m_maximum, m_minimum), 1);
        return static_cast<int32_t>(std::min<int64_t>(count, std::numeric_limits<int32_t>::max()));
    } else {
        return 0;
    }
}

template <class T, class U, int I, int N> YString YValueNumber<T, U, I, N>::GetIndexText(int32_t index) const
{
    const int32_t count = GetCount();
    // There are count - 1 gaps between positions: in 0 to 100, index 25 becomes 25 / 100. A count
    // of 0 or 1 has no gap to divide by and uses the minimum.
    return GetTextAt(count <= 1 ? 0.0 : static_cast<double>(index) / (count - 1));
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::SetIndex(int32_t index)
{
    const int32_t count = GetCount();
    // The small error of this division disappears when NumberAt rounds to a whole number. An index
    // past the end is limited by Clamp.
    return SetNormalized(count <= 1 ? 0.0 : static_cast<double>(index) / (count - 1));
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::SetValue(T value)
{
    return StoreAndCompare(value);
}

template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::StoreAndCompare(T number)
{
    // Read before Assign, which overwrites the only copy, possibly an outside variable.
    const T before = GetValue();
    m_ref.Assign(number);
    Clamp();
    return GetValue() != before;
}

// Compares before clamping, unlike StoreAndCompare: with the value at a maximum of 100, storing
// 120 answers true here and false there.
template <class T, class U, int I, int N> bool YValueNumber<T, U, I, N>::StoreIfDifferent(T number)
{
    if (number == GetValue()) {
        // The equal number may have been stored unclamped, so it is still limited, although the
        // answer stays false.
        Clamp();
        return false;
    }
    m_ref.Assign(number);
    Clamp();
    return true;
}

// The template bodies exist only in this source file, so a new combination needs a line here and a
// matching extern declaration in the header, or its users will not link.
template class YValueNumber<double, double, 0, 0>;
template class YValueNumber<double, double, 0, 1>;
template class YValueNumber<float, double, 0, 0>;
template class YValueNumber<int32_t, int32_t, 1, 0>;
template class YValueNumber<int16_t, int32_t, 1, 0>;
template class YValueNumber<int64_t, int64_t, 1, 0>;
