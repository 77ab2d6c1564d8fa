// The attributes every control reads from its element: defaults kept, value forms, the order in
// which they apply (and where a bad placement stops), the client control, and sub-elements built
// through the loader's registry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "controls/YControl.h"
#include "controls/YStatic.h"
#include "widgets/YXmlLoader.h"
#include "core/YException.h"
#include "xml/YXmlItem.h"

namespace {

// The fields the common attributes reach, in one list.
std::vector<int64_t> Snapshot(const YControl& c)
{
    // Every field widens to int64_t, so flags, enum values and sizes compare as one vector with a
    // single EXPECT_EQ. The id, caption, help text and client control are not in the list, so a
    // test that needs them unchanged has to check them separately.
    return {c.visible,
            c.controlType,
            c.enabled,
            c.tabStop,
            c.font,
            c.x,
            c.y,
            c.width,
            c.height,
            c.minimalClientWidth,
            c.minimalClientHeight,
            c.autoDetectMinimalSize,
            c.overlayControl,
            c.adaptSize,
            c.plastic,
            c.plasticAdaptSize,
            c.collapsable,
            c.collapsed,
            c.layoutRatioX,
            c.layoutRatioY,
            c.layoutBorderX,
            c.layoutBorderY,
            c.layoutPlacement,
            c.layoutSaveRatio,
            c.captionType,
            c.captionFlags,
            c.useParentHelp,
            c.closeOnEscape,
            c.moveToScreenCenter,
            c.autoSaveState,
            c.saveWindowPos,
            c.saveWindowSize,
            c.enableSaveState,
            c.saveSubControlState};
}

// Attributes are set in the order of the list. That order is not the order in which a control
// applies them, so a test may write them in any sequence.
void Fill(YXmlItem& item, std::initializer_list<std::pair<const char*, const char*>> attributes)
{
    for (const auto& [name, value] : attributes) {
        item.SetAttribute(name, value);
    }
}

// Counts and records the elements its name is asked to build.
class ProbeCreator : public YControl::YXmlLoader::Creator
{
public:
    // The vector is kept by reference and not copied, so the test can read and clear it while the
    // loader's registry holds the creator.
    ProbeCreator(const char* name, std::vector<std::string>& built) : Creator(name), m_built(built) {}
    void Create(YControl* parent, YXmlItem& element, bool addToLayout) override
    {
        // One entry per element, made of its id and a suffix for each unusual argument. The id
        // "first" gives "first" when addToLayout is false and "first in layout" when it is true. A
        // null parent adds " without parent", so a plain match also proves that a parent was
        // passed.
        m_built.push_back(element.GetAttribute("id", "").ToStdUtf8() + (addToLayout ? " in layout" : "") +
                          (parent != nullptr ? "" : " without parent"));
    }

private:
    // Refers to a local of the test body. That local is gone before the fixture's destructor
    // clears the registry, so no element may be loaded in between.
    std::vector<std::string>& m_built;
};

class ControlXmlTest : public ::testing::Test
{
protected:
    // The registry is reached through static calls and outlives a single test. Without this a
    // creator registered by one test would still be found by the next one, holding a reference to
    // a dead vector.
    ~ControlXmlTest() override { YControl::YXmlLoader::Clear(); }

    // Parent of nearly all the controls below. As a fixture member it outlives the locals of a
    // test body, so children are destroyed before their parent.
    YControl root{nullptr, "root"};
};

TEST_F(ControlXmlTest, AnElementWithoutAttributesKeepsEveryDefault)
{
    YControl control(&root, "");
    // An empty id is replaced by a generated one, so the value has to be taken before loading to
    // show that an element without "id" does not change it.
    const YString id = control.GetId();
    const std::vector<int64_t> before = Snapshot(control);
    YXmlItem empty("control");
    control.LoadFromXml(empty);
    EXPECT_EQ(Snapshot(control), before);
    EXPECT_EQ(control.GetId(), id);
    EXPECT_TRUE(control.GetCaption().IsEmpty());
    EXPECT_TRUE(control.GetHelp().IsEmpty());
    EXPECT_EQ(root.GetClientControl(), nullptr);
}

TEST_F(ControlXmlTest, ValuesAreReadFromLeadingDigitsAndNamesWithoutRegardToCase)
{
    struct Case
    {
        const char* name;
        const char* attribute;
        const char* value;
        // Returns int64_t so that bool, enum and integer fields can share one table and one
        // comparison.
        std::function<int64_t(const YControl&)> field;
        int64_t expected;
    };
    // Flags go through the same number reading as sizes: "true" and "yes" have no leading digits
    // and give 0, so visible="true" hides the control, while "7" is non-zero and gives 1. "120px"
    // stops at the unit and gives 120. Names that are not recognised give 0 for the type and the
    // font instead of throwing, unlike an unknown placement.
    const Case cases[] = {
        {"visible 0 hides", "visible", "0", [](const YControl& c) { return c.visible; }, 0},
        {"visible true hides too", "visible", "true", [](const YControl& c) { return c.visible; }, 0},
        {"visible 1 shows", "visible", "1", [](const YControl& c) { return c.visible; }, 1},
        {"any other number is true", "tabstop", "7", [](const YControl& c) { return c.tabStop; }, 1},
        {"yes reads as 0", "enabled", "yes", [](const YControl& c) { return c.enabled; }, 0},
        {"digits before a unit", "sizex", "120px", [](const YControl& c) { return c.width; }, 120},
        {"a negative number", "posx", "-7", [](const YControl& c) { return c.x; }, -7},
        {"no digits at all", "layoutratiox", "wide", [](const YControl& c) { return c.layoutRatioX; }, 0},
        {"a type in capitals", "controltype", "BUTTON", [](const YControl& c) { return c.controlType; }, 6},
        {"an unknown type is empty", "controltype", "gadget", [](const YControl& c) { return c.controlType; },
         0},
        {"a font in mixed case", "font", "Large2", [](const YControl& c) { return c.font; }, 5},
        {"an unknown font is normal", "font", "huge", [](const YControl& c) { return c.font; }, 0},
        {"placement", "layoutplacement", "right,bottom", [](const YControl& c) { return c.layoutPlacement; },
         10},
        {"empty placement", "layoutplacement", "", [](const YControl& c) { return c.layoutPlacement; }, 0},
        {"collapsed", "collapsed", "1", [](const YControl& c) { return c.collapsed; }, 1},
        {"plastic", "plastic", "1", [](const YControl& c) { return c.plastic; }, 1},
        {"state saving off", "savesubcontrolstate", "0",
         [](const YControl& c) { return c.saveSubControlState; }, 0},
        {"minimal client height", "minclientsizey", "44",
         [](const YControl& c) { return c.minimalClientHeight; }, 44},
    };
    for (const Case& c : cases) {
        // A fresh control for each case, so that a value set by one row can't make a later row
        // pass.
        YControl control(&root, "");
        YXmlItem item("control");
        Fill(item, {{c.attribute, c.value}});
        control.LoadFromXml(item);
        EXPECT_EQ(c.field(control), c.expected) << c.name;
    }
}

TEST_F(ControlXmlTest, ACaptionAloneIsNormalAndACaptionTypeGivenWithItWins)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<const char*, const char*>> attributes;
        int32_t type;
    };
    // A caption by itself sets type 2, and the caption type is applied after it. In the row with
    // "small" written first the result is 1; if the element's order counted, the caption would
    // come last and put 2 back. An unknown type still overrides the caption's 2, with 0.
    const Case cases[] = {
        {"caption alone", {{"caption", "Title"}}, 2},
        {"with large", {{"caption", "Title"}, {"captiontype", "large"}}, 3},
        {"with LARGE", {{"caption", "Title"}, {"captiontype", "LARGE"}}, 3},
        // Applied in the table's order, not the element's.
        {"type written first", {{"captiontype", "small"}, {"caption", "Title"}}, 1},
        {"unknown type", {{"caption", "Title"}, {"captiontype", "giant"}}, 0},
    };
    for (const Case& c : cases) {
        YControl control(&root, "");
        YXmlItem item("control");
        // Fill takes an initializer list, which can't be made from the vector held in a case, so
        // the attributes are set here one by one.
        for (const auto& [name, value] : c.attributes) {
            item.SetAttribute(name, value);
        }
        control.LoadFromXml(item);
        EXPECT_EQ(control.captionType, c.type) << c.name;
        EXPECT_EQ(control.GetCaption(), YString("Title")) << c.name;
    }
}

TEST_F(ControlXmlTest, ShowHelpZeroLeavesTheHelpButtonBitAsItWas)
{
    struct Case
    {
        const char* name;
        uint8_t before;
        const char* value; // null: absent
        uint8_t after;
    };
    // The help button is the bit worth 8: 7 with it set is 15. The value "0" leaves the bit alone,
    // so 15 stays 15 and 7 stays 7. An absent attribute acts like "1" and turns 7 into 15, which
    // means that loading an empty element keeps the flags only if the bit was already set.
    const Case cases[] = {
        {"0 with the bit set", 15, "0", 15},
        {"0 with the bit cleared by code", 7, "0", 7},
        {"1 sets it", 7, "1", 15},
        {"absent reads as 1", 7, nullptr, 15},
    };
    for (const Case& c : cases) {
        YControl control(&root, "");
        // Set before loading, because the outcome depends on the flags the control already has.
        control.captionFlags = c.before;
        YXmlItem item("control");
        if (c.value != nullptr) {
            item.SetAttribute("showhelp", c.value);
        }
        control.LoadFromXml(item);
        EXPECT_EQ(control.captionFlags, c.after) << c.name;
    }
}

TEST_F(ControlXmlTest, AnUnknownPlacementThrowsWithTheEarlierAttributesApplied)
{
    YControl control(&root, "");
    YXmlItem item("control");
    // The placement divides the list: id, width and client layout are applied before it, caption
    // and close-on-escape after it. "bottom,right" is refused although "right,bottom" is accepted,
    // so the order of the words within the value matters.
    Fill(item, {{"id", "kept"},
                {"sizex", "33"},
                {"clientlayout", "1"},
                {"layoutplacement", "bottom,right"},
                {"caption", "never"},
                {"closeonescape", "0"}});
    try {
        control.LoadFromXml(item);
        // Reached only if nothing was thrown; without it the test would pass when the placement is
        // accepted.
        ADD_FAILURE() << "the placement was accepted";
    } catch (const YException& e) {
        EXPECT_EQ(e.GetMessage(), YString("Invalid YAlignment identifier to parse (bottom,right)."));
    }
    // Nothing is rolled back after the throw. The id, the width and even the parent's client
    // control keep their new values, so a caller that catches the exception holds a partly loaded
    // control.
    EXPECT_EQ(control.GetId(), YString("kept"));
    EXPECT_EQ(control.width, 33);
    EXPECT_EQ(root.GetClientControl(), &control);
    EXPECT_EQ(control.layoutPlacement, 1);
    EXPECT_TRUE(control.GetCaption().IsEmpty());
    EXPECT_TRUE(control.closeOnEscape);
}

TEST_F(ControlXmlTest, ClientLayoutMakesTheControlItsParentsClientControl)
{
    YControl other(&root, "other");
    YXmlItem zero("control");
    // An explicit "0" must act like a missing attribute and leave the parent without a client
    // control.
    Fill(zero, {{"clientlayout", "0"}});
    other.LoadFromXml(zero);
    EXPECT_EQ(root.GetClientControl(), nullptr);
    YControl client(&root, "client");
    YXmlItem one("control");
    Fill(one, {{"clientlayout", "1"}});
    client.LoadFromXml(one);
    EXPECT_EQ(root.GetClientControl(), &client);
    EXPECT_TRUE(client.inLayout);
    // A root element has no parent to take it.
    YControl lone(nullptr, "lone");
    // The same element is loaded into a control without a parent: this must neither throw nor make
    // the control its own client.
    lone.LoadFromXml(one);
    EXPECT_EQ(lone.GetClientControl(), nullptr);
}

TEST_F(ControlXmlTest, SubElementsAreBuiltInDocumentOrderAndUnknownNamesAreSkipped)
{
    YXmlItem item("control");
    for (const auto& [name, id] : std::vector<std::pair<const char*, const char*>>{
             {"probe", "first"}, {"nothing", "skipped"}, {"PROBE", "second"}, {"probe", "third"}}) {
        // The new item is handed over to its parent element; the returned pointer is used only to
        // set the id, and the test never deletes it.
        YXmlItem* child = item.AddSubItem(new YXmlItem(name));
        child->SetAttribute("id", id);
    }
    YControl control(&root, "");
    // Without a creator every sub-element is skipped.
    control.LoadFromXml(item);
    std::vector<std::string> built;
    // Registered as "Probe" while the elements are called "probe" and "PROBE", so the three
    // matches depend on names being compared without regard to case.
    YControl::YXmlLoader::Register(std::make_unique<ProbeCreator>("Probe", built));
    control.LoadFromXml(item);
    EXPECT_EQ(built, (std::vector<std::string>{"first", "second", "third"}));
    built.clear();
    // LoadFromXml passed false for addToLayout; here the caller's true has to reach the creator,
    // which shows as the suffix on each entry.
    control.LoadChildrenFromXml(item, true);
    EXPECT_EQ(built, (std::vector<std::string>{"first in layout", "second in layout", "third in layout"}));
}

TEST_F(ControlXmlTest, AStaticReadsTheCommonAttributesAndThenItsContent)
{
    // The content starts with a text format that the element doesn't mention, so the last check
    // can show that loading the text and font leaves the format as it was.
    YStatic label(&root, "", YContent::FromText("", 0x18), false);
    YXmlItem item("control");
    Fill(item, {{"id", "label"}, {"visible", "0"}, {"text", "Name:"}, {"font", "bold"}});
    label.LoadFromXml(item);
    EXPECT_EQ(label.GetId(), YString("label"));
    EXPECT_FALSE(label.visible);
    // "font" is both the control's font and the content's.
    EXPECT_EQ(label.font, 1);
    const YContent content = label.GetContent();
    EXPECT_EQ(content.GetText(), YString("Name:"));
    EXPECT_EQ(content->fontId, 1);
    EXPECT_EQ(content->textFormat, 0x18);
}

} // namespace
