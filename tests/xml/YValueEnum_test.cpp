// Enumeration values: every name of every enumeration by index, typed text and XML; limits,
// steps, positions and definitions.
#include "xml/YValueEnum.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;

// Checks that an enumeration value keeps index, name, position and stored text in step. A template
// walks the names of an enumeration and sends each through display, typing and a written XML
// document, expecting the same index back. The other tests cover the edges: indexes outside the
// names, unknown names, steps past either end, positions between two names, and definitions that
// set value, default and name.
std::string Text(const YString& text)
{
    return text.ToStdUtf8();
}

// Walks every name: shown, offered, typed back, stored and loaded back under its index.
template <class E>
void CheckEveryName(const char* label, int32_t count, YString (*nameFunction)(int32_t), const char* first,
                    const char* last)
{
    SCOPED_TRACE(label);
    // Must hold before the walk, since the loop and the positions below are computed from count. A
    // failed ASSERT leaves only this helper, so the other enumerations are still checked.
    ASSERT_EQ(YValueEnum<E>::Count, count);
    YValueEnum<E> value(0);
    EXPECT_EQ(value.GetCount(), count);
    EXPECT_EQ(Text(nameFunction(0)), first);
    EXPECT_EQ(Text(nameFunction(count - 1)), last);
    // One past either end gives an empty name; the name functions do not limit the index as the
    // value does.
    EXPECT_TRUE(nameFunction(count).IsEmpty());
    EXPECT_TRUE(nameFunction(-1).IsEmpty());
    for (int32_t i = 0; i < count; ++i) {
        const YString name = nameFunction(i);
        value.SetIndex(i);
        EXPECT_EQ(Text(value.GetDisplayText()), Text(name)) << "index " << i;
        EXPECT_EQ(Text(value.GetIndexText(i)), Text(name)) << "index " << i;
        // The names are spread evenly over 0 to 1, so of three names index 1 lies at 1 / 2 = 0.5.
        // With a single name the division would be by zero, hence the fixed position 0.
        EXPECT_EQ(Text(value.GetTextAt(count > 1 ? static_cast<double>(i) / (count - 1) : 0.0)), Text(name))
            << "index " << i;

        YValueEnum<E> typed(0);
        // The result is not checked, because for index 0 the value already has that name and
        // AcceptText would answer false.
        typed.AcceptText(name);
        EXPECT_EQ(typed.GetIndex(), i) << Text(name);

        YXmlItem item("settings");
        value.SaveToXml(item);
        // The fallback "missing" tells an attribute that was not written from one written with a
        // wrong name.
        EXPECT_EQ(Text(item.GetAttribute("value", "missing")), Text(name));
        YXmlItem reread;
        ASSERT_TRUE(Parse(reread, Save(item, true)));
        // Starts at the mirrored index so that a load that does nothing shows up: with 5 names,
        // index 1 is loaded into a value standing at 3. Only the middle of an odd count starts
        // where it should end.
        YValueEnum<E> loaded(count - 1 - i);
        loaded.LoadFromXml(reread);
        EXPECT_EQ(loaded.GetIndex(), i) << Text(name);
    }
}

TEST(YValueEnum, EveryNameOfEveryEnumeration)
{
    // Each row fixes the number of names and the first and last of them. A name added to an
    // enumeration changes its count, so its row here has to change too.
    CheckEveryName<YStdIcon>("stdicon", 53, YStdIconName, "left", "phone");
    CheckEveryName<YStdBitmap>("stdbitmap", 5, YStdBitmapName, "yes", "exclamation");
    CheckEveryName<YStdCursor>("stdcursor", 14, YStdCursorName, "arrow", "hollow");
    CheckEveryName<YStdFont>("stdfont", 8, YStdFontName, "normal", "large4");
    CheckEveryName<YStdColor>("stdcolor", 8, YStdColorName, "text", "blue");
    CheckEveryName<YHorizontalObjectLayout>("horizontal", 3, YHorizontalObjectLayoutName, "Left", "Right");
    CheckEveryName<YVerticalObjectLayout>("vertical", 3, YVerticalObjectLayoutName, "Top", "Bottom");
    CheckEveryName<YLocale::Language>("language", 142, YLocaleLanguageName, "Default", "Nynorsk");
    CheckEveryName<YLocale::Country>("country", 241, YLocaleCountryName, "Default", "Zimbabwe");
    CheckEveryName<YThreadPriority>("threadpriority", 7, YThreadPriorityName, "Idle", "Critical");
    CheckEveryName<YControlType>("controltype", 22, YControlTypeName, "empty", "menubar");
    CheckEveryName<YCaptionType>("captiontype", 4, YCaptionTypeName, "none", "large");
    CheckEveryName<YModalValue>("modalvalue", 5, YModalValueName, "none", "no");
    CheckEveryName<YCheckBoxState>("checkboxstate", 3, YCheckBoxStateName, "off", "grayed");
}

TEST(YValueEnum, ConstructionLimitsTheIndex)
{
    // Three names allow the indexes 0 to 2, so 7 becomes 2. The default is limited as well, so a
    // later reset cannot lead outside the names.
    YValueEnum<YCheckBoxState> high(7);
    EXPECT_EQ(high.GetIndex(), 2);
    EXPECT_EQ(high.GetDefault(), 2);
    EXPECT_TRUE(high.IsValueSet());
    YValueEnum<YCheckBoxState> low(-3);
    EXPECT_EQ(low.GetIndex(), 0);

    int32_t variable = 9;
    {
        YValueEnum<YStdFont> bound(YValueRef<int32_t>::Bind(variable));
        // Construction already writes to the bound variable: 9 is beyond the eight fonts and
        // becomes 7, the last index.
        EXPECT_EQ(variable, 7);
        bound.AcceptText("bold");
        EXPECT_EQ(variable, 1);
        EXPECT_EQ(bound.GetEnum(), YStdFont::Bold);
    }
    // The variable keeps its last index after the value bound to it is gone.
    EXPECT_EQ(variable, 1);
}

TEST(YValueEnum, TypedNames)
{
    struct Case
    {
        const char* name;
        const char* text;
        int32_t start;
        int32_t expected;
        bool changed;
    };
    // An unknown or empty name is not refused but selects index 0. The last column is whether the
    // index moved, so "on" typed over index 1 gives false.
    const Case cases[] = {
        {"known name", "grayed", 0, 2, true},
        {"case does not matter", "ON", 0, 1, true},
        {"unknown name is the first", "sideways", 2, 0, true},
        {"empty name is the first", "", 1, 0, true},
        {"same name", "on", 1, 1, false},
    };
    for (const Case& c : cases) {
        YValueEnum<YCheckBoxState> value(c.start);
        EXPECT_EQ(value.AcceptText(c.text), c.changed) << c.name;
        EXPECT_EQ(value.GetIndex(), c.expected) << c.name;
    }
    EXPECT_EQ(YValueEnum<YCheckBoxState>(0).GetCharFilter(), &YCharFilter::All);
}

TEST(YValueEnum, StepsStopAtTheFirstAndLastName)
{
    YValueEnum<YStdFont> font(static_cast<int32_t>(YStdFont::Italic));
    // Steps past the last name stop there and still count as a change if the index moved at all.
    // The next step from index 7 moves nothing and gives false.
    EXPECT_TRUE(font.Increment(5));
    EXPECT_EQ(Text(font.GetText()), "large4");
    EXPECT_FALSE(font.Increment(1));
    EXPECT_EQ(font.GetIndex(), 7);
    EXPECT_TRUE(font.StepBy(-100, 9)); // the exponent plays no part
    EXPECT_EQ(font.GetIndex(), 0);
    EXPECT_FALSE(font.StepBy(-1, 0));
    // The smallest int32 has no positive counterpart, so this covers a count that cannot be
    // negated; the index stays at 0.
    EXPECT_FALSE(font.StepBy(std::numeric_limits<int32_t>::min(), 0));
    EXPECT_EQ(font.GetIndex(), 0);
}

TEST(YValueEnum, Positions)
{
    YValueEnum<YHorizontalObjectLayout> layout(YValueRef<int32_t>(1));
    EXPECT_EQ(Text(layout.GetText()), "Center");
    EXPECT_DOUBLE_EQ(layout.GetNormalized(), 0.5);
    struct Case
    {
        double position;
        int32_t index;
        bool changed;
    };
    // The position times 2 is rounded to the nearest index, with halves going up: 0.74 gives 1.48
    // and index 1, 0.75 gives 1.5 and index 2. The rows share one value, so changed depends on the
    // row before, and reordering them breaks the expectations.
    const Case cases[] = {
        {0.74, 1, false}, {0.75, 2, true}, {0.0, 0, true}, {0.24, 0, false}, {1.0, 2, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(layout.SetNormalized(c.position), c.changed) << c.position;
        EXPECT_EQ(layout.GetIndex(), c.index) << c.position;
    }
    // 0.3 times 2 is 0.6, which rounds to index 1.
    EXPECT_EQ(Text(layout.GetTextAt(0.3)), "Center");
    EXPECT_TRUE(layout.SetNormalized(-5.0)); // limited into the names
    EXPECT_EQ(layout.GetIndex(), 0);
    EXPECT_EQ(layout.GetMenuColumnCount(), 0);
}

TEST(YValueEnum, StorageAndDefaults)
{
    YValueEnum<YLocale::Language> language(0);
    language.SetName("Language");
    YXmlItem item("settings");
    language.SaveToXml(item);
    EXPECT_EQ(Dump(item), "settings[Language=Default]");
    language.AcceptText("German");
    // Saving into the same item again replaces the attribute; the dump below shows a single one.
    language.SaveToXml(item);
    EXPECT_EQ(Dump(item), "settings[Language=German]");
    YXmlItem empty("settings");
    EXPECT_TRUE(language.GetIndex() != 0);
    language.LoadFromXml(empty); // missing: the default
    EXPECT_EQ(language.GetIndex(), 0);

    struct Case
    {
        const char* name;
        const char* element;
        int32_t index;
        int32_t defaultIndex;
        const char* valueName;
    };
    // Each row starts from index 1. A lone value or a lone default sets both; with both given each
    // sets its own. An unknown name counts as the first one and becomes the default too, and an
    // element with only an id leaves the index alone.
    const Case cases[] = {
        {"value only", "<v value=\"on\"/>", 1, 1, "value"},
        {"default only", "<v default=\"grayed\"/>", 2, 2, "value"},
        {"both", "<v default=\"on\" value=\"grayed\"/>", 2, 1, "value"},
        {"unknown value is the first", "<v value=\"maybe\"/>", 0, 0, "value"},
        {"id renames", "<v id=\"State\"/>", 1, 1, "State"},
    };
    for (const Case& c : cases) {
        YValueEnum<YCheckBoxState> value(1);
        YXmlItem element;
        ASSERT_TRUE(Parse(element, c.element)) << c.name;
        value.LoadDefinition(element);
        EXPECT_EQ(value.GetIndex(), c.index) << c.name;
        EXPECT_EQ(value.GetDefault(), c.defaultIndex) << c.name;
        EXPECT_EQ(Text(value.GetName()), c.valueName) << c.name;
        // Moves the index off the default where there is room, so that the reset has work to do.
        // At index 2 the step has no effect, but in the row with both attributes the reset still
        // has to go from 2 to 1.
        value.StepBy(1, 0);
        value.ResetToDefault();
        EXPECT_EQ(value.GetIndex(), c.defaultIndex) << c.name;
    }
}

} // namespace
