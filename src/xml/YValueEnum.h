// The typed value that holds the index of one name of an enumeration: it shows and stores the
// name, reads typed or loaded names through the enumeration's parser and offers every name as a
// discrete position. The index is the enumeration's value.
#pragma once

#include <cstdint>

#include "core/YEnumNames.h"
#include "core/YString.h"
#include "xml/YStorable.h"
#include "xml/YValueRef.h"

// What a value knows of its enumeration: the number of names, the name array and the parser (an
// empty or unknown name gives 0; parsers never throw).
template <int32_t N, const char* const (&Names)[N], int32_t (*Parser)(const YString&)> struct YEnumTraitsOf
{
    static constexpr int32_t Count = N;
    static const char* const* GetNames() noexcept { return Names; }
    static int32_t Parse(const YString& text) { return Parser(text); }
};

template <class E> struct YEnumTraits;

// clang-format off
template <> struct YEnumTraits<YStdIcon> : YEnumTraitsOf<53, YStdIconNames, YParseStdIcon> {};
template <> struct YEnumTraits<YStdBitmap> : YEnumTraitsOf<5, YStdBitmapNames, YParseStdBitmap> {};
template <> struct YEnumTraits<YStdCursor> : YEnumTraitsOf<14, YStdCursorNames, YParseStdCursor> {};
template <> struct YEnumTraits<YStdFont> : YEnumTraitsOf<8, YStdFontNames, YParseStdFont> {};
template <> struct YEnumTraits<YStdColor> : YEnumTraitsOf<8, YStdColorNames, YParseStdColor> {};
template <> struct YEnumTraits<YHorizontalObjectLayout>
    : YEnumTraitsOf<3, YHorizontalObjectLayoutNames, YParseHorizontalObjectLayout> {};
template <> struct YEnumTraits<YVerticalObjectLayout>
    : YEnumTraitsOf<3, YVerticalObjectLayoutNames, YParseVerticalObjectLayout> {};
template <> struct YEnumTraits<YLocale::Language> : YEnumTraitsOf<142, YLocaleLanguageNames, YParseLanguage> {};
template <> struct YEnumTraits<YLocale::Country> : YEnumTraitsOf<241, YLocaleCountryNames, YParseCountry> {};
template <> struct YEnumTraits<YThreadPriority>
    : YEnumTraitsOf<7, YThreadPriorityNames, YParseThreadPriority> {};
template <> struct YEnumTraits<YControlType> : YEnumTraitsOf<22, YControlTypeNames, YParseControlType> {};
template <> struct YEnumTraits<YCaptionType> : YEnumTraitsOf<4, YCaptionTypeNames, YParseCaptionType> {};
template <> struct YEnumTraits<YModalValue> : YEnumTraitsOf<5, YModalValueNames, YParseModalValue> {};
template <> struct YEnumTraits<YCheckBoxState> : YEnumTraitsOf<3, YCheckBoxStateNames, YParseCheckBoxState> {};
// clang-format on

// The name functions: the name at an index, borrowed from the table; an index outside the table
// gives the empty text.
YString YStdIconName(int32_t index);
YString YStdBitmapName(int32_t index);
YString YStdCursorName(int32_t index);
YString YStdFontName(int32_t index);
YString YStdColorName(int32_t index);
YString YHorizontalObjectLayoutName(int32_t index);
YString YVerticalObjectLayoutName(int32_t index);
YString YLocaleLanguageName(int32_t index);
YString YLocaleCountryName(int32_t index);
YString YThreadPriorityName(int32_t index);
YString YControlTypeName(int32_t index);
YString YCaptionTypeName(int32_t index);
YString YModalValueName(int32_t index);
YString YCheckBoxStateName(int32_t index);

template <class E> class YValueEnum : public YValue
{
public:
    using Traits = YEnumTraits<E>;
    static constexpr int32_t Count = Traits::Count;

    // The index limited to the names, with the set flag; the default is that index.
    explicit YValueEnum(const YValueRef<int32_t>& reference);
    ~YValueEnum() override;

    // The text of GetText, so a text callback also decides what is stored.
    YString ToText() override;
    // AcceptText.
    void FromText(const YString& text) override;
    bool ResetToDefault() override;
    // The storable's, then Clamp.
    void LoadFromXml(YXmlItem& item) override;

    // "id", "default" and "value" by name, then Clamp.
    void LoadDefinition(YXmlItem& item) override;
    const YCharFilter::Interface* GetCharFilter() const override;
    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // The parser's index, stored without clamping.
    bool SetFromText(const YString& text) override;
    void Clamp() override;
    // Whole names, stopping at the first and the last; the exponent is ignored.
    bool StepBy(int32_t count, int32_t exponent) override;
    bool Increment(int32_t count) override;
    double GetNormalized() const override;
    bool SetNormalized(double position) override;
    int32_t GetCount() const override;
    YString GetIndexText(int32_t index) const override;
    // Stored without clamping; value controls offer only 0 to Count - 1.
    bool SetIndex(int32_t index) override;

    int32_t GetIndex() const noexcept { return m_ref.Get(); }
    E GetEnum() const noexcept { return static_cast<E>(m_ref.Get()); }
    int32_t GetDefault() const noexcept { return m_default; }
    bool IsValueSet() const noexcept { return m_ref.IsSet(); }

    // The name of an index; outside the table the empty text.
    static YString NameOf(int32_t index);

private:
    bool StoreAndCompare(int64_t index);
    bool StoreIfDifferent(int32_t index);
    static int32_t IndexAt(double position);

    YValueRef<int32_t> m_ref;
    int32_t m_default;
};

extern template class YValueEnum<YStdIcon>;
extern template class YValueEnum<YStdBitmap>;
extern template class YValueEnum<YStdCursor>;
extern template class YValueEnum<YStdFont>;
extern template class YValueEnum<YStdColor>;
extern template class YValueEnum<YHorizontalObjectLayout>;
extern template class YValueEnum<YVerticalObjectLayout>;
extern template class YValueEnum<YLocale::Language>;
extern template class YValueEnum<YLocale::Country>;
extern template class YValueEnum<YThreadPriority>;
extern template class YValueEnum<YControlType>;
extern template class YValueEnum<YCaptionType>;
extern template class YValueEnum<YModalValue>;
extern template class YValueEnum<YCheckBoxState>;
