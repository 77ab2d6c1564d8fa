// Number values: steps derived from the range, stepping and clamping at the ends, positions,
// typed text against the format, storage in XML and value definitions.
#include "xml/YValueNumber.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;

// Checks number values over double, float, int32, int16 and int64 storage, whose rules differ in
// places. The range given at construction yields the steps, and steps, positions and typed text
// then change the value within that range. Loading from XML, FromText and definitions store
// without clamping. The tables name what each case covers, and their results tell whether the
// value changed, which is not the same as whether the input was understood.
std::string Text(const YString& text)
{
    return text.ToStdUtf8();
}

TEST(YValueNumber, StepsComeFromTheRange)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<YValue>()> make;
        double small;
        double large;
        int32_t count;
    };
    // The small step is a thousandth of the range and the large one ten times that. For integers
    // the small step is cut and raised to at least 1: 0..5000 gives 5 and 50, while -100..100
    // gives 0.2, so 1 and 10. An empty range falls back to 1 and 10. The count is maximum minus
    // minimum plus one for integers and 0 for continuous values.
    const Case cases[] = {
        {"double 0..100", [] { return std::make_unique<YValueDouble>(0.0, 0.0, 100.0); }, 0.1, 1.0, 0},
        {"float 0..10: ten small steps in double, stored as float",
         [] { return std::make_unique<YValueFloat>(0.0f, 0.0f, 10.0f); }, 0.01f,
         static_cast<float>(10.0 * static_cast<double>(0.01f)), 0},
        {"int 0..100: 0.1 cut to 0, raised to 1", [] { return std::make_unique<YValueInt32>(0, 0, 100); }, 1,
         10, 101},
        {"int 0..5000", [] { return std::make_unique<YValueInt32>(0, 0, 5000); }, 5, 50, 5001},
        {"int16 -100..100", [] { return std::make_unique<YValueInt16>(int16_t{0}, -100, 100); }, 1, 10, 201},
        {"int64 0..1e6", [] { return std::make_unique<YValueInt64>(int64_t{0}, 0, 1000000); }, 1000, 10000,
         1000001},
        {"empty double range", [] { return std::make_unique<YValueDouble>(5.0, 5.0, 5.0); }, 1.0, 10.0, 0},
        {"default int", [] { return std::make_unique<YValueInt32>(); }, 1, 10, 101},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValue> value = c.make();
        double small = 0, large = 0;
        // The steps are read through the concrete type and widened to double for one comparison. A
        // type without a branch here would leave both at 0 and fail, since no row expects a step
        // of 0.
        if (auto* d = dynamic_cast<YValueDouble*>(value.get())) {
            small = d->GetSmallStep(), large = d->GetLargeStep();
        } else if (auto* f = dynamic_cast<YValueFloat*>(value.get())) {
            small = f->GetSmallStep(), large = f->GetLargeStep();
        } else if (auto* i = dynamic_cast<YValueInt32*>(value.get())) {
            small = i->GetSmallStep(), large = i->GetLargeStep();
        } else if (auto* s = dynamic_cast<YValueInt16*>(value.get())) {
            small = s->GetSmallStep(), large = s->GetLargeStep();
        } else if (auto* l = dynamic_cast<YValueInt64*>(value.get())) {
            small = static_cast<double>(l->GetSmallStep()), large = static_cast<double>(l->GetLargeStep());
        }
        EXPECT_DOUBLE_EQ(small, c.small) << c.name;
        EXPECT_DOUBLE_EQ(large, c.large) << c.name;
        EXPECT_EQ(value->GetCount(), c.count) << c.name;
        EXPECT_EQ(value->GetMenuColumnCount(), 0) << c.name;
        EXPECT_EQ(Text(value->GetName()), "value") << c.name;
    }
}

// StepBy moves count times a single step of small step times two to the exponent. Only the single
// step is limited to the large step, not the total: at 0..100 an int with count 2 and exponent 3
// moves 2 * 8 = 16, from 50 to 66, while exponent 5 gives 32, limited to 10, and ends at 60.
TEST(YValueNumber, StepsAndIncrementsClampAtTheEnds)
{
    enum Op
    {
        Step,
        Inc
    };
    struct Case
    {
        const char* name;
        bool integer;
        double start;
        Op op;
        int32_t count;
        int32_t exponent;
        double expected;
        bool changed;
    };
    // In the double rows an increment is a plain multiple of the small step, so 3 moves by 0.3. In
    // the int rows it grows more slowly than the count: 3 and 7 both move by 1, 8 and 11 by 2. A
    // negative exponent shrinks a double step, 0.1 to 0.05, but cuts an int step of 1 to 0, so
    // nothing changes.
    const Case cases[] = {
        {"double step", false, 50, Step, 1, 0, 50.1, true},
        {"double 3.2 limited to the large step", false, 50, Step, 1, 5, 51, true},
        {"double half step", false, 50, Step, 1, -1, 50.05, true},
        {"double steps down", false, 50, Step, -3, 1, 49.4, true},
        {"double step past the top", false, 99.5, Step, 1, 5, 100, true},
        {"double step at the top", false, 100, Step, 1, 0, 100, false},
        {"double step at the bottom", false, 0, Step, -2, 3, 0, false},
        {"double increment", false, 50, Inc, 3, 0, 50.3, true},
        {"double increment past the top", false, 99.95, Inc, 1, 0, 100, true},
        {"double increment at the bottom", false, 0, Inc, -1, 0, 0, false},
        {"int step", true, 50, Step, 1, 0, 51, true},
        {"int step of 8", true, 50, Step, 2, 3, 66, true},
        {"int 32 limited to the large step", true, 50, Step, 1, 5, 60, true},
        {"int negative exponent gives no step", true, 50, Step, 1, -1, 50, false},
        {"int step past the bottom", true, 5, Step, -1, 4, 0, true},
        {"int increment 3", true, 50, Inc, 3, 0, 51, true},
        {"int increment 7", true, 50, Inc, 7, 0, 51, true},
        {"int increment 8", true, 50, Inc, 8, 0, 52, true},
        {"int increment 11", true, 50, Inc, 11, 0, 52, true},
        {"int increment -8", true, 50, Inc, -8, 0, 48, true},
        {"int increment 0", true, 50, Inc, 0, 0, 50, false},
        {"int increment at the top", true, 100, Inc, 1, 0, 100, false},
        {"int increment huge count", true, 50, Inc, std::numeric_limits<int32_t>::min(), 0, 0, true},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValue> value;
        // Reads the number back whatever the storage type. It captures a plain pointer to the
        // object that value owns, so it may be called only while value still holds it.
        std::function<double()> get;
        if (c.integer) {
            auto* v = new YValueInt32(static_cast<int32_t>(c.start), 0, 100);
            value.reset(v);
            get = [v] { return static_cast<double>(v->GetValue()); };
        } else {
            auto* v = new YValueDouble(c.start, 0.0, 100.0);
            value.reset(v);
            get = [v] { return v->GetValue(); };
        }
        const bool changed = c.op == Step ? value->StepBy(c.count, c.exponent) : value->Increment(c.count);
        // A tolerance is needed because steps such as 0.1 have no exact binary form and sums like
        // 50 + 0.3 may be off in the last digits.
        EXPECT_NEAR(get(), c.expected, 1e-12) << c.name;
        EXPECT_EQ(changed, c.changed) << c.name;
    }
}

TEST(YValueNumber, IntegerArithmeticSaturatesInsteadOfOverflowing)
{
    YValueInt64 value(int64_t{0}, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    // The range spans all of int64, so its width does not fit the type, and neither does this
    // step. The value has to end at the maximum instead of wrapping round to a negative number.
    EXPECT_TRUE(value.StepBy(std::numeric_limits<int32_t>::max(), 62));
    EXPECT_EQ(value.GetValue(), std::numeric_limits<int64_t>::max());
    EXPECT_TRUE(value.SetNormalized(0.0));
    EXPECT_EQ(value.GetValue(), std::numeric_limits<int64_t>::min());
    YValueInt16 narrow(int16_t{0}, -32768, 32767);
    // The count alone is larger than an int16 can hold, so the sum must be limited before it is
    // narrowed to the storage type.
    EXPECT_TRUE(narrow.StepBy(100000, 0));
    EXPECT_EQ(narrow.GetValue(), 32767);
}

TEST(YValueNumber, PositionsMapTheRange)
{
    YValueInt32 small(0, 0, 3);
    EXPECT_TRUE(small.SetNormalized(0.5)); // 1.5 + 0.5 cut to 2
    EXPECT_EQ(small.GetValue(), 2);
    EXPECT_FALSE(small.SetNormalized(0.6)); // 1.8 + 0.5 cut to 2 again
    // Reading a position back gives that of the stored integer, not the one set: 0.6 was set, but
    // the value 2 in 0..3 lies at 2 / 3.
    EXPECT_DOUBLE_EQ(small.GetNormalized(), 2.0 / 3.0);
    EXPECT_EQ(Text(small.GetTextAt(0.5)), "2");
    EXPECT_EQ(Text(small.GetIndexText(1)), "1");
    EXPECT_TRUE(small.SetIndex(3));
    EXPECT_EQ(small.GetValue(), 3);

    YValueDouble number(50.0, 0.0, 100.0);
    EXPECT_DOUBLE_EQ(number.GetNormalized(), 0.5);
    EXPECT_TRUE(number.SetNormalized(0.25));
    EXPECT_DOUBLE_EQ(number.GetValue(), 25.0);
    EXPECT_TRUE(number.SetNormalized(1.5)); // not limited here, but clamped
    EXPECT_DOUBLE_EQ(number.GetValue(), 100.0);
    // The position is applied to the range and not to the current value, which is 100 at this
    // point.
    EXPECT_EQ(Text(number.GetTextAt(0.5)), "50.0000");
    // A continuous value has no discrete positions: index 3 is the position 0.
    EXPECT_TRUE(number.SetIndex(3));
    EXPECT_DOUBLE_EQ(number.GetValue(), 0.0);
    EXPECT_EQ(Text(number.GetIndexText(3)), "0.0000");

    YValueInt32 single(7, 7, 7);
    EXPECT_EQ(single.GetCount(), 1);
    // Minimum equals maximum, so the position cannot be computed by dividing by the width; it is 0
    // instead. With one possible value, an index beyond it changes nothing.
    EXPECT_DOUBLE_EQ(single.GetNormalized(), 0.0);
    EXPECT_FALSE(single.SetIndex(3));
    EXPECT_EQ(single.GetValue(), 7);

    YValueFloat floating(0.0f, 0.0f, 3.0f);
    EXPECT_TRUE(floating.SetNormalized(0.1));
    // Compared exactly, so the position has to be narrowed to float before the multiplication.
    // Multiplying in double and narrowing afterwards could differ in the last bit.
    EXPECT_EQ(floating.GetValue(), 3.0f * static_cast<float>(0.1));
}

TEST(YValueNumber, TypedTextIsScannedAgainstTheFormat)
{
    struct Case
    {
        const char* name;
        const char* format;
        const char* text;
        bool taken;      // the value changed
        double expected; // after the operation
        bool integer;
        bool narrow; // int32 (else int64) for integers
    };
    // Each value starts at 50 in 0..100, so an expected 50 means that nothing was stored. Text
    // without digits is refused by int32 but gives 0 for double and int64. A literal before the
    // field has to match, while what follows the number is not compared, so "44 kHz" is taken as
    // 44 under a format in Hz. Two fields are refused, and {0:x} reads 1F as 31.
    const Case cases[] = {
        {"double plain", "{0}", "12.5", true, 12.5, false, false},
        {"double without a number gives 0", "{0}", "abc", true, 0, false, false},
        {"double clamped", "{0}", "250", true, 100, false, false},
        {"int plain", "{0}", "12", true, 12, true, true},
        {"int leading number", "{0}", "12abc", true, 12, true, true},
        {"int refuses text without digits", "{0}", "abc", false, 50, true, true},
        {"int64 without digits gives 0", "{0}", "abc", true, 0, true, false},
        {"unit after the number", "{0} Hz", "44 Hz", true, 44, false, false},
        {"unit left out", "{0} Hz", "44", true, 44, false, false},
        {"other unit", "{0} Hz", "44 kHz", true, 44, false, false},
        {"literal before the field does not match", "x={0}", "y=5", false, 50, false, false},
        {"empty text", "{0}", "", false, 50, false, false},
        {"two fields", "{0},{1}", "1,2", false, 50, false, false},
        {"hexadecimal field", "{0:x}", "1F", true, 31, true, true},
        {"same number", "{0}", "50", false, 50, false, false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValue> value;
        std::function<double()> get;
        if (!c.integer) {
            auto* v = new YValueDouble(50.0, 0.0, 100.0);
            v->SetFormat(c.format);
            get = [v] { return v->GetValue(); };
            value.reset(v);
        } else if (c.narrow) {
            auto* v = new YValueInt32(50, 0, 100);
            v->SetFormat(c.format);
            get = [v] { return static_cast<double>(v->GetValue()); };
            value.reset(v);
        } else {
            auto* v = new YValueInt64(int64_t{50}, 0, 100);
            v->SetFormat(c.format);
            get = [v] { return static_cast<double>(v->GetValue()); };
            value.reset(v);
        }
        // False covers two outcomes, a refused text and a number equal to the current one, as in
        // the last row.
        EXPECT_EQ(value->AcceptText(c.text), c.taken) << c.name;
        EXPECT_DOUBLE_EQ(get(), c.expected) << c.name;
    }
    YValueInt16 narrow(int16_t{5}, 0, 10);
    // SetFromText on an int16 refuses text without digits just as int32 does, and the old number
    // stays.
    EXPECT_FALSE(narrow.SetFromText("abc"));
    EXPECT_EQ(narrow.GetValue(), 5);
}

TEST(YValueNumber, TextFormsOfEachStorageType)
{
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<YValue>()> make;
        const char* display;
        const char* toText;
        const char* stored;
    };
    // Three texts are told apart. A double or float is displayed with four decimals and given by
    // ToText with six. The stored form of a double has up to twelve significant digits and an
    // exponent of three digits, so 1e-10 becomes 1e-010, while a float is stored with six
    // decimals. Integers look the same in all three.
    const Case cases[] = {
        {"double", [] { return std::make_unique<YValueDouble>(2.5, 0.0, 100.0); }, "2.5000", "2.500000",
         "2.5"},
        {"double tiny", [] { return std::make_unique<YValueDouble>(1e-10, 0.0, 1.0); }, "0.0000", "0.000000",
         "1e-010"},
        {"double twelve digits", [] { return std::make_unique<YValueDouble>(1.0 / 3.0, 0.0, 1.0); }, "0.3333",
         "0.333333", "0.333333333333"},
        {"float", [] { return std::make_unique<YValueFloat>(0.25f, 0.0f, 1.0f); }, "0.2500", "0.250000",
         "0.250000"},
        {"int", [] { return std::make_unique<YValueInt32>(-42, -100, 100); }, "-42", "-42", "-42"},
        {"int16", [] { return std::make_unique<YValueInt16>(int16_t{300}, 0, 1000); }, "300", "300", "300"},
        {"int64", [] { return std::make_unique<YValueInt64>(int64_t{5000000000}, 0, int64_t{1} << 40); },
         "5000000000", "5000000000", "5000000000"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YValue> value = c.make();
        EXPECT_EQ(Text(value->GetDisplayText()), c.display) << c.name;
        EXPECT_EQ(Text(value->GetText()), c.display) << c.name;
        EXPECT_EQ(Text(value->ToText()), c.toText) << c.name;
        YXmlItem item("settings");
        EXPECT_TRUE(value->SaveToXml(item)) << c.name;
        EXPECT_EQ(Text(item.GetAttribute("value", "missing")), c.stored) << c.name;

        // Through the written document and back into a fresh value of the same kind.
        YXmlItem reread;
        ASSERT_TRUE(Parse(reread, Save(item, false))) << c.name;
        std::unique_ptr<YValue> loaded = c.make();
        loaded->ResetToDefault();
        // Moves the fresh value off the expected number, so that the checks below cannot pass
        // unless the load stored something: the int goes from -42 to -43, and the tiny double from
        // 1e-10 to its minimum 0.
        loaded->StepBy(-1, 0);
        loaded->LoadFromXml(reread);
        EXPECT_EQ(Text(loaded->ToText()), c.toText) << c.name;
        YXmlItem again("settings");
        loaded->SaveToXml(again);
        // Saving a second time must give the same text. For the tiny double this is the check that
        // counts, because ToText shows 0.000000 for both 0 and 1e-10.
        EXPECT_EQ(Text(again.GetAttribute("value", "missing")), c.stored) << c.name;
    }
}

TEST(YValueNumber, LoadingFromXml)
{
    YValueDouble value(10.0, 0.0, 100.0);
    // The unit belongs to display and typing only. The attributes below hold bare numbers and load
    // all the same.
    value.SetFormat("{0} Hz");
    EXPECT_TRUE(value.SetValue(40.0));

    YXmlItem item("settings");
    value.LoadFromXml(item); // missing: the default
    EXPECT_DOUBLE_EQ(value.GetValue(), 10.0);

    item.SetAttribute("value", "250"); // scanned against "{0}", not clamped
    value.LoadFromXml(item);
    EXPECT_DOUBLE_EQ(value.GetValue(), 250.0);
    value.Clamp();
    EXPECT_DOUBLE_EQ(value.GetValue(), 100.0);

    // An exponent of three digits, as the value itself writes it, and the usual one of two are
    // read as the same number.
    item.SetAttribute("value", "1e-010");
    value.LoadFromXml(item);
    EXPECT_DOUBLE_EQ(value.GetValue(), 1e-10);
    item.SetAttribute("value", "1e-10");
    value.LoadFromXml(item);
    EXPECT_DOUBLE_EQ(value.GetValue(), 1e-10);

    YValueInt32 integer(5, 0, 10);
    item.SetAttribute("value", "abc"); // an int refuses it and stays
    integer.LoadFromXml(item);
    EXPECT_EQ(integer.GetValue(), 5);
    item.SetAttribute("value", "");
    integer.LoadFromXml(item);
    EXPECT_EQ(integer.GetValue(), 5);

    // FromText stores without clamping or the set flag.
    YValueInt32 fromText(YValueRef<int32_t>(), 0, 10);
    fromText.FromText("77");
    EXPECT_EQ(fromText.GetValue(), 77);
    EXPECT_FALSE(fromText.IsValueSet());
}

TEST(YValueNumber, CarriedAndBoundReferences)
{
    // A carried value is clamped in the value's copy; the default keeps what was carried.
    YValueDouble carried(150.0, 0.0, 100.0);
    EXPECT_DOUBLE_EQ(carried.GetValue(), 100.0);
    EXPECT_DOUBLE_EQ(carried.GetDefault(), 150.0);
    // The flag is set because limiting 150 to 100 assigned a value. The unset case further down
    // starts within its range and stays without it.
    EXPECT_TRUE(carried.IsValueSet());
    EXPECT_TRUE(carried.ResetToDefault()); // 150 differs, so true although clamping gives 100 again
    EXPECT_DOUBLE_EQ(carried.GetValue(), 100.0);

    double variable = 150.0;
    {
        YValueDouble bound(YValueRef<double>::Bind(variable), 0.0, 100.0);
        EXPECT_DOUBLE_EQ(variable, 100.0); // the bound variable is clamped
        // For a bound variable the default is read after clamping, so it is 100, whereas the
        // carried value above keeps 150 as its default.
        EXPECT_DOUBLE_EQ(bound.GetDefault(), 100.0);
        EXPECT_TRUE(bound.IsValueSet());
        EXPECT_TRUE(bound.SetNormalized(0.25));
        EXPECT_DOUBLE_EQ(variable, 25.0);
        variable = 60.0; // writes by others are what the value reads
        EXPECT_DOUBLE_EQ(bound.GetValue(), 60.0);
        // Goes from the 60 written from outside back to the default 100, and writes that into the
        // variable.
        EXPECT_TRUE(bound.ResetToDefault());
    }
    EXPECT_DOUBLE_EQ(variable, 100.0); // deleting the value leaves the variable

    int32_t inRange = 5;
    YValueInt32 unset(YValueRef<int32_t>::Bind(inRange), 0, 10);
    EXPECT_FALSE(unset.IsValueSet()); // copied from the reference; nothing was assigned
    // The value already equals its default, so there is nothing to change; the increment after it
    // is the first assignment and sets the flag.
    EXPECT_FALSE(unset.ResetToDefault());
    EXPECT_TRUE(unset.Increment(1));
    EXPECT_TRUE(unset.IsValueSet());
    EXPECT_EQ(inRange, 6);

    YValueRef<double> original(3.0);
    YValueRef<double> copy = original; // a copy carries its own value
    EXPECT_FALSE(copy.IsBound());
    copy.Assign(4.0);
    EXPECT_DOUBLE_EQ(original.Get(), 3.0);

    // Minimum above maximum leaves the value at the minimum.
    YValueDouble inverted(5.0, 10.0, 0.0);
    // 5 lies below the minimum 10 and above the maximum 0, and the minimum wins. A clamp that
    // applied the maximum last would end at 0.
    EXPECT_DOUBLE_EQ(inverted.GetValue(), 10.0);
}

TEST(YValueNumber, Definitions)
{
    struct Case
    {
        const char* name;
        const char* element;
        double value;
        double defaultValue;
        double small;
        double large;
        const char* display;
        const char* valueName;
    };
    // Each row is loaded into a fresh value of 10 in 0..100 with steps 0.1 and 1, so columns that
    // still show these numbers were left alone. An inc of 2 exceeds the large step 1 and lifts it
    // to 2, unless maxinc sets it. A new range does not derive the steps again: 0..1000 keeps 0.1,
    // where construction would give 1. A maximum of 5 leaves the value at 10.
    const Case cases[] = {
        {"value only sets the default too", "<v value=\"30\"/>", 30, 30, 0.1, 1, "30.0000", "value"},
        {"default only sets both", "<v default=\"20\"/>", 20, 20, 0.1, 1, "20.0000", "value"},
        {"default and value", "<v default=\"20\" value=\"70\"/>", 70, 20, 0.1, 1, "70.0000", "value"},
        {"inc raises the large step", "<v inc=\"2\"/>", 10, 10, 2, 2, "10.0000", "value"},
        {"inc and maxinc", "<v inc=\"2\" maxinc=\"5\"/>", 10, 10, 2, 5, "10.0000", "value"},
        {"range changes keep the steps", "<v min=\"0\" max=\"1000\"/>", 10, 10, 0.1, 1, "10.0000", "value"},
        {"nothing clamped", "<v max=\"5\"/>", 10, 10, 0.1, 1, "10.0000", "value"},
        {"format and id", "<v id=\"gain\" format=\"{0;.1} dB\"/>", 10, 10, 0.1, 1, "10.0 dB", "gain"},
    };
    for (const Case& c : cases) {
        YValueDouble value(10.0, 0.0, 100.0);
        YXmlItem element;
        ASSERT_TRUE(Parse(element, c.element)) << c.name;
        value.LoadDefinition(element);
        EXPECT_DOUBLE_EQ(value.GetValue(), c.value) << c.name;
        EXPECT_DOUBLE_EQ(value.GetDefault(), c.defaultValue) << c.name;
        EXPECT_DOUBLE_EQ(value.GetSmallStep(), c.small) << c.name;
        EXPECT_DOUBLE_EQ(value.GetLargeStep(), c.large) << c.name;
        EXPECT_EQ(Text(value.GetDisplayText()), c.display) << c.name;
        EXPECT_EQ(Text(value.GetName()), c.valueName) << c.name;
    }

    YValueInt32 integer;
    YXmlItem element;
    ASSERT_TRUE(Parse(element, "<v min=\"-5\" max=\"5\" value=\"3\" format=\"{0:x}\"/>"));
    integer.LoadDefinition(element);
    EXPECT_EQ(integer.GetMinimum(), -5);
    EXPECT_EQ(integer.GetMaximum(), 5);
    EXPECT_EQ(integer.GetValue(), 3);
    // Counted over the new range, 5 - (-5) + 1 = 11, and not over the default range, which has 101
    // values.
    EXPECT_EQ(integer.GetCount(), 11);
    EXPECT_EQ(Text(integer.GetDisplayText()), "3");
    // The filter follows the type and the sign of the minimum: a negative minimum allows a sign,
    // and a minimum of 0 gives the unsigned filter. Here the minimum of -5 came from the
    // definition, so the filter goes by the current range.
    EXPECT_EQ(integer.GetCharFilter(), &YCharFilter::Integer);
    EXPECT_EQ(YValueInt32(YValueRef<int32_t>(0), 0, 1000000).GetCharFilter(), &YCharFilter::UnsignedInteger);
    EXPECT_EQ(YValueDouble(0.0, -1.0, 1.0).GetCharFilter(), &YCharFilter::Float);
    EXPECT_EQ(YValueDouble(0.0, 0.0, 1.0).GetCharFilter(), &YCharFilter::UnsignedFloat);
}

} // namespace
