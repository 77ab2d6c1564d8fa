// Enumeration values and the name functions of their enumerations.
#include "xml/YValueEnum.h"

#include <cmath>

#include "xml/YXmlItem.h"

namespace {

// Gives each enumeration its index-to-name function and a typed value that keeps an index behind a
// YValueRef. Text comes in through the enumeration's parser and goes out through NameAt, while
// IndexAt turns positions from 0 to 1 into indices. StoreAndCompare and StoreIfDifferent clamp
// what they store; SetFromText and SetIndex store the index as given, so there the caller has to
// clamp or pass a valid one.
template <class E> YString NameAt(int32_t index)
{
    using Traits = YEnumTraits<E>;
    return index >= 0 && index < Traits::Count ? YString(Traits::GetNames()[index]) : YString();
}

int32_t LimitToInt32(int64_t index)
{
    // Keeps a large step from wrapping round: 2 plus INT32_MAX stays at INT32_MAX, which Clamp
    // then turns into the last name.
    return index > INT32_MAX ? INT32_MAX : (index < INT32_MIN ? INT32_MIN : static_cast<int32_t>(index));
}

} // namespace

YString YStdIconName(int32_t index)
{
    return NameAt<YStdIcon>(index);
}
YString YStdBitmapName(int32_t index)
{
    return NameAt<YStdBitmap>(index);
}
YString YStdCursorName(int32_t index)
{
    return NameAt<YStdCursor>(index);
}
YString YStdFontName(int32_t index)
{
    return NameAt<YStdFont>(index);
}
YString YStdColorName(int32_t index)
{
    return NameAt<YStdColor>(index);
}
YString YHorizontalObjectLayoutName(int32_t index)
{
    return NameAt<YHorizontalObjectLayout>(index);
}
YString YVerticalObjectLayoutName(int32_t index)
{
    return NameAt<YVerticalObjectLayout>(index);
}
YString YLocaleLanguageName(int32_t index)
{
    return NameAt<YLocale::Language>(index);
}
YString YLocaleCountryName(int32_t index)
{
    return NameAt<YLocale::Country>(index);
}
YString YThreadPriorityName(int32_t index)
{
    return NameAt<YThreadPriority>(index);
}
YString YControlTypeName(int32_t index)
{
    return NameAt<YControlType>(index);
}
YString YCaptionTypeName(int32_t index)
{
    return NameAt<YCaptionType>(index);
}
YString YModalValueName(int32_t index)
{
    return NameAt<YModalValue>(index);
}
YString YCheckBoxStateName(int32_t index)
{
    return NameAt<YCheckBoxState>(index);
}

template <class E>
YValueEnum<E>::YValueEnum(const YValueRef<int32_t>& reference) : m_ref(reference), m_default(0)
{
    const int32_t index = m_ref.Get();
    m_ref.Assign(index < 0 ? 0 : (index >= Count ? Count - 1 : index));
    // Read back after the limiting, so the default is a valid index too: a start of 60 among the
    // 53 icons gives 52 for both.
    m_default = m_ref.Get();
}

template <class E> YValueEnum<E>::~YValueEnum() = default;

template <class E> YString YValueEnum<E>::NameOf(int32_t index)
{
    return NameAt<E>(index);
}

template <class E> YString YValueEnum<E>::ToText()
{
    return GetText();
}

template <class E> void YValueEnum<E>::FromText(const YString& text)
{
    // Loaded text takes the same way as typed text, so a text callback sees it as well.
    AcceptText(text);
}

template <class E> bool YValueEnum<E>::ResetToDefault()
{
    return StoreIfDifferent(m_default);
}

template <class E> void YValueEnum<E>::LoadFromXml(YXmlItem& item)
{
    YValue::LoadFromXml(item);
    Clamp();
}

template <class E> void YValueEnum<E>::LoadDefinition(YXmlItem& item)
{
    LoadId(item);
    const bool hasDefault = item.HasAttribute(YString("default"));
    if (hasDefault) {
        m_default = Traits::Parse(item.GetCachedAttribute());
        m_ref.Assign(m_default);
    }
    // Read after "default", which has already set the index, so that "value" wins when both are
    // present. With "value" alone, its index also becomes the default that ResetToDefault returns
    // to.
    if (item.HasAttribute(YString("value"))) {
        m_ref.Assign(Traits::Parse(item.GetCachedAttribute()));
        if (!hasDefault) {
            m_default = m_ref.Get();
        }
    }
    Clamp();
}

template <class E> const YCharFilter::Interface* YValueEnum<E>::GetCharFilter() const
{
    return &YCharFilter::All;
}

template <class E> YString YValueEnum<E>::GetDisplayText() const
{
    return NameOf(m_ref.Get());
}

template <class E> int32_t YValueEnum<E>::IndexAt(double position)
{
    // Rounds to the nearest index: with 5 names, 0.7 gives 2.8 + 0.5 = 3.3 and so index 3.
    const double index = std::trunc(position * (Count - 1) + 0.5);
    // Callers limit positions to 0..1; anything else is kept just outside the table, where
    // Clamp and the name lookup deal with it.
    if (std::isnan(index)) {
        // NaN would pass both comparisons below and reach the cast, which is undefined for it.
        return 0;
    }
    return index < -1.0 ? -1 : (index > Count ? Count : static_cast<int32_t>(index));
}

template <class E> YString YValueEnum<E>::GetTextAt(double position) const
{
    return NameOf(IndexAt(position));
}

template <class E> bool YValueEnum<E>::SetFromText(const YString& text)
{
    const int32_t index = Traits::Parse(text);
    const int32_t before = m_ref.Get();
    m_ref.Assign(index);
    return index != before;
}

template <class E> void YValueEnum<E>::Clamp()
{
    if (m_ref.Get() < 0) {
        m_ref.Assign(0);
    } else if (m_ref.Get() >= Count) {
        m_ref.Assign(Count - 1);
    }
}

template <class E> bool YValueEnum<E>::StepBy(int32_t count, int32_t)
{
    // Added in 64 bits, since the sum of two 32-bit numbers can overflow.
    return StoreAndCompare(static_cast<int64_t>(m_ref.Get()) + count);
}

template <class E> bool YValueEnum<E>::Increment(int32_t count)
{
    return StoreAndCompare(static_cast<int64_t>(m_ref.Get()) + count);
}

template <class E> double YValueEnum<E>::GetNormalized() const
{
    // The inverse of IndexAt: with 5 names, index 3 gives 0.75, which leads back to 3. The
    // smallest enumeration has 3 names, so the divisor is never zero.
    return static_cast<double>(m_ref.Get()) / (Count - 1);
}

template <class E> bool YValueEnum<E>::SetNormalized(double position)
{
    return StoreIfDifferent(IndexAt(position));
}

template <class E> int32_t YValueEnum<E>::GetCount() const
{
    return Count;
}

template <class E> YString YValueEnum<E>::GetIndexText(int32_t index) const
{
    return NameOf(index);
}

template <class E> bool YValueEnum<E>::SetIndex(int32_t index)
{
    const int32_t before = m_ref.Get();
    m_ref.Assign(index);
    return index != before;
}

template <class E> bool YValueEnum<E>::StoreAndCompare(int64_t index)
{
    const int32_t before = m_ref.Get();
    m_ref.Assign(LimitToInt32(index));
    Clamp();
    // Compared after clamping, so a step that runs against the end answers false: from icon 52,
    // one step on is limited back to 52.
    return m_ref.Get() != before;
}

template <class E> bool YValueEnum<E>::StoreIfDifferent(int32_t index)
{
    // Here the comparison comes before the storing, and an equal index is not assigned again;
    // Clamp runs either way.
    if (index == m_ref.Get()) {
        Clamp();
        return false;
    }
    m_ref.Assign(index);
    Clamp();
    return true;
}

// The member bodies are defined only in this file, so a further enumeration needs its line here,
// besides its traits and the extern line in the header, or linking fails.
template class YValueEnum<YStdIcon>;
template class YValueEnum<YStdBitmap>;
template class YValueEnum<YStdCursor>;
template class YValueEnum<YStdFont>;
template class YValueEnum<YStdColor>;
template class YValueEnum<YHorizontalObjectLayout>;
template class YValueEnum<YVerticalObjectLayout>;
template class YValueEnum<YLocale::Language>;
template class YValueEnum<YLocale::Country>;
template class YValueEnum<YThreadPriority>;
template class YValueEnum<YControlType>;
template class YValueEnum<YCaptionType>;
template class YValueEnum<YModalValue>;
template class YValueEnum<YCheckBoxState>;
