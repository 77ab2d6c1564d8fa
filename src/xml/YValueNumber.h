// The typed value that holds one number between a minimum and a maximum. T stores the value, its
// limits, steps and default; U is the type arithmetic runs in; I = 1 gives integer behaviour
// (discrete positions, rounding, integer parsing); N = 1 makes Increment move through the
// normalised position. The six instances the system uses are built in YValueNumber.cpp.
#pragma once

#include <cstdint>

#include "core/YString.h"
#include "xml/YStorable.h"
#include "xml/YValueRef.h"

template <class T, class U, int I, int N> class YValueNumber : public YValue
{
public:
    static constexpr bool IsInteger = I != 0;

    // Clamps the value into the range; the default is the reference's number after that (a
    // carried value is clamped in the value's own copy only).
    YValueNumber(const YValueRef<T>& reference, T minimum, T maximum);
    // A value of 0 in the range 0 to 100, for arrays of values.
    YValueNumber() requires(IsInteger && sizeof(T) == 4) : YValueNumber(YValueRef<T>(0), 0, 100) {}
    ~YValueNumber() override;

    // Floating-point values with six decimals, integers in decimal.
    YString ToText() override;
    // Stored without clamping and without touching the set flag.
    void FromText(const YString& text) override;
    bool ResetToDefault() override;
    // Doubles with twelve significant digits, floats with six decimals, integers in decimal.
    bool SaveToXml(YXmlItem& item) override;
    // A missing attribute resets the value; one scanned against "{0}" is stored unclamped.
    void LoadFromXml(YXmlItem& item) override;

    // "id", "min", "max", "default", "value", "inc", "maxinc", "format"; nothing is clamped and
    // the steps are not derived again from a new range.
    void LoadDefinition(YXmlItem& item) override;
    const YCharFilter::Interface* GetCharFilter() const override;
    YString GetDisplayText() const override;
    YString GetTextAt(double position) const override;
    // Scans the text against the format; taken only when exactly one field is captured.
    bool SetFromText(const YString& text) override;
    void Clamp() override;
    // count steps of 2^exponent small steps, at most one large step each.
    bool StepBy(int32_t count, int32_t exponent) override;
    bool Increment(int32_t count) override;
    double GetNormalized() const override;
    // The position is not limited here.
    bool SetNormalized(double position) override;
    int32_t GetCount() const override;
    YString GetIndexText(int32_t index) const override;
    bool SetIndex(int32_t index) override;

    T GetValue() const noexcept { return m_ref.Get(); }
    // Stores the number (set flag) and clamps; true when the value changed.
    bool SetValue(T value);
    bool IsValueSet() const noexcept { return m_ref.IsSet(); }
    T GetMinimum() const noexcept { return m_minimum; }
    T GetMaximum() const noexcept { return m_maximum; }
    T GetSmallStep() const noexcept { return m_smallStep; }
    T GetLargeStep() const noexcept { return m_largeStep; }
    T GetDefault() const noexcept { return m_default; }
    YString GetFormat() const { return m_format; }
    void SetFormat(const YString& format) { m_format = format; }

protected:
    // Stores and clamps; answers whether the value after clamping differs from the one before.
    bool StoreAndCompare(T number);
    // Answers false (after clamping) when the number equals the stored one; otherwise stores it,
    // clamps and answers true.
    bool StoreIfDifferent(T number);
    // The number at a normalised position, as SetNormalized stores it.
    T NumberAt(double position) const;
    // Reads the one captured field of a scan; false when an integer field holds no digits.
    static bool ReadScannedNumber(const YString& pattern, const YString& text, T& number);

    YValueRef<T> m_ref;
    T m_minimum;
    T m_maximum;
    T m_smallStep;
    T m_largeStep;
    T m_default;
    YString m_format;
};

extern template class YValueNumber<double, double, 0, 0>;
extern template class YValueNumber<double, double, 0, 1>;
extern template class YValueNumber<float, double, 0, 0>;
extern template class YValueNumber<int32_t, int32_t, 1, 0>;
extern template class YValueNumber<int16_t, int32_t, 1, 0>;
extern template class YValueNumber<int64_t, int64_t, 1, 0>;

using YValueDouble = YValueNumber<double, double, 0, 0>;
using YValueFloat = YValueNumber<float, double, 0, 0>;
using YValueInt32 = YValueNumber<int32_t, int32_t, 1, 0>;
using YValueInt16 = YValueNumber<int16_t, int32_t, 1, 0>;
using YValueInt64 = YValueNumber<int64_t, int64_t, 1, 0>;
