// What every typed value shares: the storable base, the text callback, names from "id" and the
// text-entry window's extension point.
#include "xml/YStorable.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "xml/YValueEnum.h"
#include "xml/YValueNumber.h"
#include "xml/YValueTextEditor.h"
#include "xml/YXmlItem.h"

namespace {

using namespace xmltest;

// Checks the behaviour that typed values have in common, using small test classes to make it
// visible: a storable with only a text, an object that reports its deletion, and an editor that
// records what is added to it. Text travels from a value into an attribute under the value's name
// and back, and a missing attribute leads to the default. The text callback writes into a global
// list, which its test has to clear first.
std::string Text(const YString& text)
{
    return text.ToStdUtf8();
}

// A storable that only has a text form.
class NamedText : public YStorable
{
public:
    YString ToText() override { return content; }
    void FromText(const YString& text) override { content = text; }
    bool ResetToDefault() override
    {
        content = "default";
        return true;
    }
    YString content = "initial";
};

// Sets the flag it was given when it is destroyed. It holds a reference, so the flag must be
// declared before the witness and outlive it.
class DeletionWitness : public YObject
{
public:
    explicit DeletionWitness(bool& deleted) : m_deleted(deleted) {}
    ~DeletionWitness() override { m_deleted = true; }

private:
    bool& m_deleted;
};

// Collects the texts handed to ShowAsStars, in call order, so that a test can tell how often the
// callback ran and with what.
std::vector<std::string> g_callbackTexts;

YString ShowAsStars(YValue&, const YString& text)
{
    g_callbackTexts.push_back(text.ToStdUtf8());
    return YString("***");
}

TEST(YStorable, SavesAndLoadsUnderItsName)
{
    NamedText storable;
    EXPECT_EQ(Text(storable.GetName()), "value");
    storable.SetName("Title");
    YXmlItem item("settings");
    EXPECT_TRUE(storable.SaveToXml(item));
    EXPECT_EQ(Dump(item), "settings[Title=initial]");
    item.SetAttribute("title", "loaded"); // names compare without regard to case
    storable.LoadFromXml(item);
    EXPECT_EQ(Text(storable.content), "loaded");
    YXmlItem empty("settings");
    // The attribute is missing here, so the load ends in ResetToDefault, which is where the text
    // "default" comes from.
    storable.LoadFromXml(empty);
    EXPECT_EQ(Text(storable.content), "default");

    YStorable plain;
    EXPECT_TRUE(plain.ToText().IsEmpty());
    EXPECT_FALSE(plain.ResetToDefault());
}

TEST(YStorable, DeletesAnOwnedAttachedObjectOnly)
{
    bool ownedDeleted = false;
    bool borrowedDeleted = false;
    DeletionWitness borrowed(borrowedDeleted);
    {
        YValueDouble value(0.0, 0.0, 1.0);
        EXPECT_EQ(value.GetAttachedObject().GetKind(), 0);
        // Kind 2 hands the object over, and the value deletes it at the end of this block. Kind 1,
        // used below, only borrows, which is needed for a witness on the stack. Both flags are
        // read after the values are gone.
        value.GetAttachedObject().Set(2, new DeletionWitness(ownedDeleted));
    }
    {
        YValueDouble value(0.0, 0.0, 1.0);
        value.GetAttachedObject().Set(1, &borrowed);
    }
    EXPECT_TRUE(ownedDeleted);
    EXPECT_FALSE(borrowedDeleted);
}

TEST(YValue, TextCallbackReplacesTextAndParser)
{
    g_callbackTexts.clear();
    YValueDouble number(5.0, 0.0, 10.0);
    number.SetTextCallback(ShowAsStars);
    EXPECT_EQ(Text(number.GetText()), "***");
    EXPECT_EQ(Text(number.GetDisplayText()), "5.0000"); // the family's own text stays
    // With a callback set, AcceptText passes the typed text to it and parses no number: the answer
    // is true although the value stays 5.
    EXPECT_TRUE(number.AcceptText("7 whatever"));
    EXPECT_DOUBLE_EQ(number.GetValue(), 5.0);
    // Two calls are expected: GetText passed an empty text and AcceptText the typed one.
    // GetDisplayText did not go through the callback.
    EXPECT_EQ(g_callbackTexts, (std::vector<std::string>{"", "7 whatever"}));

    // An enumeration stores what the callback shows.
    YValueEnum<YCheckBoxState> state(1);
    state.SetTextCallback(ShowAsStars);
    YXmlItem item("settings");
    state.SaveToXml(item);
    EXPECT_EQ(Dump(item), "settings[value=***]");
    state.SetTextCallback(nullptr);
    EXPECT_EQ(Text(state.GetText()), "on");
}

TEST(YValue, AcceptTextAnswersWhatTheParserAnswered)
{
    YValueInt32 value(5, 0, 10);
    // The result tells whether the value changed, not whether the text was a number: 5 typed over
    // 5 gives false, just as refused text does.
    EXPECT_FALSE(value.AcceptText("5"));
    EXPECT_TRUE(value.AcceptText("99")); // stored and clamped
    EXPECT_EQ(value.GetValue(), 10);
    EXPECT_FALSE(value.AcceptText("nothing"));
    EXPECT_EQ(value.GetValue(), 10);
}

TEST(YValue, IdDecidesTheAttribute)
{
    YValueDouble value(1.0, 0.0, 10.0);
    YXmlItem definition;
    ASSERT_TRUE(Parse(definition, "<double id=\"Gain\" value=\"2\"/>"));
    value.LoadDefinition(definition);
    YXmlItem item("settings");
    value.SaveToXml(item);
    EXPECT_EQ(Dump(item), "settings[Gain=2]");

    YXmlItem noId;
    ASSERT_TRUE(Parse(noId, "<double value=\"3\"/>"));
    value.LoadDefinition(noId);
    // A definition without an id keeps the name set by the earlier one and does not go back to
    // "value".
    EXPECT_EQ(Text(value.GetName()), "Gain");
}

TEST(YValue, LoadingWithoutTheAttributeRestoresTheDefault)
{
    YValueDouble number(3.0, 0.0, 10.0);
    number.SetValue(8.0);
    YValueEnum<YCheckBoxState> state(1);
    // Both values are moved off their defaults first, the number from 3 to 8 and the state from
    // index 1 to 2, so the loads have something to restore.
    state.AcceptText("grayed");
    YXmlItem item("settings");
    number.LoadFromXml(item);
    state.LoadFromXml(item);
    EXPECT_DOUBLE_EQ(number.GetValue(), 3.0);
    EXPECT_EQ(state.GetIndex(), 1);
}

class RecordingEditor : public YValueTextEditor
{
public:
    void AddFrequencyPiano(double lowestHz, double highestHz) override
    {
        pianos.push_back({lowestHz, highestHz});
    }
    std::vector<std::pair<double, double>> pianos;
};

// The range up to 20000 would suit a frequency, yet a plain number adds no piano to the editor,
// and neither does an enumeration.
TEST(YValue, PlainValuesAddNothingToTheTextEditor)
{
    RecordingEditor editor;
    YValueDouble number(0.0, 0.0, 20000.0);
    number.AddTextEditorControls(editor);
    YValueEnum<YStdFont> font(0);
    font.AddTextEditorControls(editor);
    EXPECT_TRUE(editor.pianos.empty());
}

} // namespace
