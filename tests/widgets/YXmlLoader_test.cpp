// The control loader: element and type names without regard to case, where a built control is
// placed (no layout, the enclosing layout, the most recent layout, the client area), the values a
// "value" element gives, and what stays in the tree when building fails half-way.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include "audio/YGraphEditor.h"
#include "audio/YSignalGeneratorEditor.h"
#include "controls/YLayoutCorner.h"
#include "controls/YLayoutGrid.h"
#include "controls/YLayoutOccupyBorder.h"
#include "controls/YLayoutSide.h"
#include "controls/YLayoutSwitch.h"
#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "core/YException.h"
#include "io/StreamTestSupport.h"
#include "support/DefaultStyleWindows.h"
#include "support/SystemSandbox.h"
#include "lists/YDirectoryTree.h"
#include "lists/YFileListBox.h"
#include "lists/YFileSelector.h"
#include "lists/YListBox.h"
#include "lists/YMenuBar.h"
#include "lists/YTreeControl.h"
#include "widgets/LoaderValueTypes.h"
#include "widgets/YButton.h"
#include "widgets/YCheckBox.h"
#include "widgets/YColorControls.h"
#include "widgets/YColorEditor.h"
#include "widgets/YComboEdit.h"
#include "widgets/YEdit.h"
#include "widgets/YProgressBar.h"
#include "widgets/YScrollBar.h"
#include "widgets/YSplitter.h"
#include "widgets/YTabSet.h"
#include "widgets/YValueControls.h"
#include "widgets/YVector2DEditor.h"
#include "widgets/YXmlLoader.h"
#include "widgets/YZoomer.h"
#include "xml/XmlTestSupport.h"
#include "xml/YValueNumber.h"
#include "xml/YValueUnits.h"

namespace {

using streamtest::ExpectYException;

// A control whose construction fails after its base joined the parent.
class FailingControl : public YControl
{
public:
    // When the body runs, the YControl base is complete and already a child of the parent. The
    // exception then destroys that base again, so the parent must not be left with a pointer to
    // it.
    explicit FailingControl(YControl* parent) : YControl(parent, YString())
    {
        throw YException(YString(), "cannot build");
    }
};

// Makes the element name "failing" known to the loader once it is registered, so that a document
// can trigger a constructor failure at a chosen place.
class FailingCreator : public YControl::YXmlLoader::Creator
{
public:
    FailingCreator() : Creator("failing") {}
    // The constructor always throws, so no pointer ever comes back. The new expression releases
    // the memory itself and the exception passes on to the loader.
    void Create(YControl* parent, YXmlItem&, bool) override { new FailingControl(parent); }
};

// Documents are written with single quotes; the reader takes double ones.
bool Parse(YXmlItem& item, std::string document)
{
    // The document is taken by value, so the replacement works on a copy. It touches every single
    // quote, and so no attribute value can contain one.
    std::replace(document.begin(), document.end(), '\'', '"');
    return xmltest::Parse(item, document);
}

class XmlLoaderTest : public ::testing::Test
{
protected:
    // Registered creators live in a static table and would outlast the test. A FailingCreator left
    // behind would raise the element count that the vocabulary test expects to be exactly 41.
    ~XmlLoaderTest() override { YControl::YXmlLoader::Clear(); }

    // Loads the document onto a fresh child of the root and gives that child.
    YControl& Load(const std::string& document)
    {
        YXmlItem item;
        EXPECT_TRUE(Parse(item, document)) << document;
        // A new host for every call keeps the layouts and children of one document apart from
        // those of another under the same root.
        auto* host = new YControl(&root, "host");
        host->LoadFromXml(item);
        return *host;
    }

    // Searches one level only, so a control nested in another has to be looked up from its own
    // parent. Gives null when the id is not found.
    static YControl* Child(const YControl& parent, const char* id)
    {
        for (YControl* child : parent.GetChildren()) {
            if (child->GetId() == YString(id)) {
                return child;
            }
        }
        return nullptr;
    }

    // Compares pointers, so it finds this very control and not another with the same id.
    static bool InLayout(const YLayout& layout, const YControl* control)
    {
        const auto& controls = layout.GetControls();
        return std::find(controls.begin(), controls.end(), control) != controls.end();
    }

    YControl root{nullptr, "root"};
};

// The document has eleven elements, one of them with an unknown name. That one is skipped without
// ending the load, so ten children remain and the elements after it are still built.
TEST_F(XmlLoaderTest, ElementNamesMatchWithoutCaseAndUnknownNamesAreSkipped)
{
    YControl& host = Load("<control><STATIC id='upper'/><Static id='mixed'/><static id='lower'/>"
                          "<nosuchcontrol id='unknown'/><MultiLineStatic id='wrapped'/><CONTROL id='plain'/>"
                          "<BUTTON id='BUTTON'/><button id='button'/><RepeaterButton id='repeater'/>"
                          "<Panel id='panel'/><container id='container'/></control>");
    struct Case
    {
        const char* id;
        const std::type_info& type;
    };
    for (const Case& c : {Case{"upper", typeid(YStatic)}, Case{"mixed", typeid(YStatic)},
                          Case{"lower", typeid(YStatic)}, Case{"wrapped", typeid(YStaticMultiLine)},
                          Case{"plain", typeid(YControl)}, Case{"BUTTON", typeid(YButton)},
                          Case{"button", typeid(YButton)}, Case{"repeater", typeid(YRepeaterButton)},
                          Case{"panel", typeid(YPanel)}, Case{"container", typeid(YContainer)}}) {
        YControl* child = Child(host, c.id);
        // Has to stop the test on null, because typeid of a dereferenced null pointer throws.
        ASSERT_NE(child, nullptr) << c.id;
        // typeid compares the exact class. A repeater button made for "button" would fail here,
        // while a dynamic_cast to YButton might accept it.
        EXPECT_EQ(typeid(*child), c.type) << c.id;
    }
    EXPECT_EQ(host.GetChildren().size(), 10u);
    // Panel and container also have to differ in the control type they carry, not only in their
    // class.
    EXPECT_EQ(Child(host, "panel")->controlType, static_cast<int32_t>(YControlType::Panel));
    EXPECT_EQ(Child(host, "container")->controlType, static_cast<int32_t>(YControlType::Empty));
}

// Inside a layout element, a control goes into the layout built last, even if that one is already
// closed. In "after a nested top", left is layout 0 and top is layout 1, and the static that
// follows the closed top lands in layout 1. A client control goes into no layout.
TEST_F(XmlLoaderTest, ControlsArePlacedByTheMostRecentLayoutUnlessTheyAreTheClientControl)
{
    struct Case
    {
        const char* label;
        const char* document;
        // The number of layouts the host must have, nested ones included, since they all belong to
        // the host and not to each other.
        int32_t layouts;
        int32_t layout; // index of the layout expected to hold "it"; -1: none
        bool client;
    };
    const Case cases[] = {
        {"directly under a control", "<control><static id='it'/></control>", 0, -1, false},
        {"inside left", "<control><left><static id='it'/></left></control>", 1, 0, false},
        {"after a nested top", "<control><left><top/><static id='it'/></left></control>", 2, 1, false},
        {"after the nested top closed",
         "<control><left><top><static id='x'/></top><static id='it'/></left></control>", 2, 1, false},
        {"client control in a layout", "<control><left><static id='it' clientlayout='1'/></left></control>",
         1, -1, true},
        {"control inside control inside layout",
         "<control><left><control id='outer'><static id='inner'/></control><static "
         "id='it'/></left></control>",
         1, 0, false},
    };
    for (const Case& c : cases) {
        YControl& host = Load(c.document);
        YControl* it = Child(host, "it");
        ASSERT_NE(it, nullptr) << c.label;
        ASSERT_EQ(static_cast<int32_t>(host.GetLayouts().size()), c.layouts) << c.label;
        for (int32_t i = 0; i < c.layouts; ++i) {
            // Checks every layout and not just the expected one, so a control held by two would be
            // noticed. With the index -1 the comparison is false each time, so no layout may hold
            // it.
            EXPECT_EQ(InLayout(*host.GetLayouts()[i], it), i == c.layout) << c.label << ", layout " << i;
        }
        // Covers both directions: the client control must be set in the one case that asks for it
        // and must not be this control in the others.
        EXPECT_EQ(host.GetClientControl() == it, c.client) << c.label;
    }
}

// All six layout elements are closed and "outer" stands directly under the control element, so
// none of them may take it. The most recent layout counts only for controls inside a layout
// element.
TEST_F(XmlLoaderTest, LayoutElementsBuildTheirClassesAndAControlUnderAControlIsNotPlaced)
{
    YControl& host = Load("<control><top/><left/><right/><bottom/><vertical/><horizontal/>"
                          "<control id='outer'><static id='inner'/></control></control>");
    // In the order of the elements, since the host lists its layouts in the order they were built.
    const std::vector<const std::type_info*> expected{&typeid(YLayoutTop),      &typeid(YLayoutLeft),
                                                      &typeid(YLayoutRight),    &typeid(YLayoutBottom),
                                                      &typeid(YLayoutVertical), &typeid(YLayoutHorizontal)};
    ASSERT_EQ(host.GetLayouts().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const YLayout& layout = *host.GetLayouts()[i];
        EXPECT_EQ(typeid(layout), *expected[i]) << i;
        EXPECT_TRUE(host.GetLayouts()[i]->GetControls().empty()) << i;
    }
    YControl* outer = Child(host, "outer");
    ASSERT_NE(outer, nullptr);
    ASSERT_NE(Child(*outer, "inner"), nullptr);
    // "inner" became a child of "outer" without a layout being made for it there.
    EXPECT_TRUE(outer->GetLayouts().empty());
}

// The range and value a type starts with when the element gives nothing but its name. The type
// names are matched without regard to case, as "INT32" and "Int64" show.
TEST_F(XmlLoaderTest, ValueTypesBuildTheirClassWithTheStartingRange)
{
    struct Case
    {
        const char* type;
        const std::type_info& klass;
        // For frequencylog these are logarithms to base 10: the range 20 to 20000 becomes about
        // 1.301 to 4.301, and the value 2 stands for 100.
        double minimum, maximum, value;
    };
    const Case cases[] = {
        {"int", typeid(YValueInt32), 0, 100, 0},
        {"INT32", typeid(YValueInt32), 0, 100, 0},
        {"Int64", typeid(YValueInt64), 0, 100, 0},
        {"int16", typeid(YValueInt16), 0, 100, 0},
        {"float", typeid(YValueFloat), 0, 100, 0},
        {"double", typeid(YValueDouble), 0, 100, 0},
        {"percents", typeid(YValuePercents), 0, 1, 0},
        {"frequency", typeid(YValueFrequency), 20, 20000, 1000},
        {"frequencylog", typeid(YValueFrequencyLog), std::log10(20.0), std::log10(20000.0), 2},
        {"volume", typeid(YValueVolume), 0, 1, 1},
        {"panorama", typeid(YValuePan), -1, 1, 0},
        {"pitch", typeid(YValuePitch), 0.25, 4, 1},
        {"timems", typeid(YValueTimeMS), 0, 1, 1},
        {"signalgeneratorshape", typeid(YValueSignalGeneratorShape), 0, 15, 5},
    };
    for (const Case& c : cases) {
        YXmlItem item("value");
        item.SetAttribute("type", c.type);
        std::unique_ptr<YValue> value = YControl::YXmlLoader::CreateValue(item);
        // The test must stop on null, because the reference below needs an object.
        ASSERT_NE(value, nullptr) << c.type;
        const YValue& made = *value;
        EXPECT_EQ(typeid(made), c.klass) << c.type;
        // The numbers are compared only for values built on this double-based template. For any
        // other class the cast gives null, and just the class is checked.
        if (auto* number = dynamic_cast<YValueNumber<double, double, 0, 0>*>(value.get())) {
            EXPECT_DOUBLE_EQ(number->GetMinimum(), c.minimum) << c.type;
            EXPECT_DOUBLE_EQ(number->GetMaximum(), c.maximum) << c.type;
            EXPECT_DOUBLE_EQ(number->GetValue(), c.value) << c.type;
        }
    }
}

TEST_F(XmlLoaderTest, TimeValueStepsByMillisecondsAndDefinitionsApply)
{
    YXmlItem bare("value");
    bare.SetAttribute("type", "timems");
    std::unique_ptr<YValue> value = YControl::YXmlLoader::CreateValue(bare);
    auto* time = dynamic_cast<YValueTimeMS*>(value.get());
    ASSERT_NE(time, nullptr);
    // One and ten milliseconds, with the value counted in seconds. The comparison allows a
    // tolerance, because 0.001 has no exact binary form.
    EXPECT_NEAR(time->GetSmallStep(), 0.001, 1e-9);
    EXPECT_NEAR(time->GetLargeStep(), 0.01, 1e-9);

    // All three numbers differ from what a bare "int" starts with, which is 0 to 100 and 0, so
    // each attribute has to be applied for the checks to pass.
    YXmlItem defined("value");
    defined.SetAttribute("type", "int");
    defined.SetAttribute("min", "-5");
    defined.SetAttribute("max", "5");
    defined.SetAttribute("value", "3");
    // The assignment destroys the time value made above, so the time pointer must not be used from
    // here on.
    value = YControl::YXmlLoader::CreateValue(defined);
    auto* number = dynamic_cast<YValueInt32*>(value.get());
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->GetMinimum(), -5);
    EXPECT_EQ(number->GetMaximum(), 5);
    EXPECT_EQ(number->GetValue(), 3);
}

// The two mistakes are told apart: an unknown type gives null, which the caller has to check for,
// while a missing type attribute ends in an exception.
TEST_F(XmlLoaderTest, AnUnknownTypeGivesNoValueAndAMissingTypeThrows)
{
    YXmlItem unknown("value");
    unknown.SetAttribute("type", "complex");
    EXPECT_EQ(YControl::YXmlLoader::CreateValue(unknown), nullptr);
    YXmlItem untyped("value");
    ExpectYException([&] { YControl::YXmlLoader::CreateValue(untyped); },
                     "Could not find required attribute (type).", 0, "value without type");
}

TEST_F(XmlLoaderTest, TheValueTableHoldsThirtyNames)
{
    EXPECT_EQ(YControl::YXmlLoader::GetValueCount(), 30);
    // Registering a name twice keeps one creator.
    const int32_t elements = YControl::YXmlLoader::GetElementCount();
    // The table takes over the creator through the unique_ptr. The second one has the same name
    // and must not add another entry.
    YControl::YXmlLoader::Register(std::make_unique<FailingCreator>());
    YControl::YXmlLoader::Register(std::make_unique<FailingCreator>());
    EXPECT_EQ(YControl::YXmlLoader::GetElementCount(), elements + 1);
}

TEST_F(XmlLoaderTest, AConstructorThatThrowsLeavesTheEarlierControlsInTheTree)
{
    // Has to be registered before the load, or "failing" would be an unknown name and simply be
    // skipped.
    YControl::YXmlLoader::Register(std::make_unique<FailingCreator>());
    YXmlItem item;
    ASSERT_TRUE(Parse(item, "<control><left><static id='before'/><failing/><static id='after'/></left>"
                            "</control>"));
    // A local host instead of Load, because it has to be inspected after the exception. It is
    // declared after the root in lifetime and so is destroyed first.
    YControl host(&root, "host");
    ExpectYException([&] { host.LoadFromXml(item); }, "cannot build", 0, "failing constructor");
    // One child, not two: the failed control had already joined the host, and it left again when
    // the exception destroyed its base part.
    ASSERT_EQ(host.GetChildren().size(), 1u);
    YControl* before = Child(host, "before");
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(host.GetLayouts().size(), 1u);
    // The failure undoes nothing that was built earlier, neither the layout nor the place of
    // "before" in it.
    EXPECT_TRUE(InLayout(*host.GetLayouts()[0], before));
    // The load ends at the failing element, so the elements after it are never reached.
    EXPECT_EQ(Child(host, "after"), nullptr);
}

} // namespace

namespace {

// The type is held as a reference, which is fine for a table of static lifetime, since type_info
// objects live until the program ends.
struct ElementType
{
    const char* name;
    const std::type_info& type;
};

// The loader's whole vocabulary: the 41 layouts and controls in registration order, with the class
// each name makes.
const ElementType ElementTypes[] = {
    {"grid", typeid(YLayoutGrid)},
    {"top", typeid(YLayoutTop)},
    {"left", typeid(YLayoutLeft)},
    {"right", typeid(YLayoutRight)},
    {"bottom", typeid(YLayoutBottom)},
    {"corner", typeid(YLayoutCorner)},
    {"vertical", typeid(YLayoutVertical)},
    {"horizontal", typeid(YLayoutHorizontal)},
    {"overlay", typeid(YLayoutSwitch)},
    {"occupyborder", typeid(YLayoutOccupyBorder)},
    {"control", typeid(YControl)},
    {"panel", typeid(YPanel)},
    {"container", typeid(YContainer)},
    {"static", typeid(YStatic)},
    {"multilinestatic", typeid(YStaticMultiLine)},
    {"button", typeid(YButton)},
    {"repeaterbutton", typeid(YRepeaterButton)},
    {"checkbox", typeid(YCheckBox)},
    {"comboedit", typeid(YComboEdit)},
    {"edit", typeid(YEdit)},
    {"multilineedit", typeid(YMultiLineEdit)},
    {"tabset", typeid(YTabSet)},
    {"listbox", typeid(YListBox)},
    {"treecontrol", typeid(YTreeControl)},
    {"menubar", typeid(YMenuBar)},
    {"progressbar", typeid(YProgressBar)},
    {"scrollbar", typeid(YScrollBar)},
    {"tracker", typeid(YTracker)},
    {"rotator", typeid(YRotator)},
    {"knob", typeid(YKnob)},
    {"zoomer", typeid(YZoomer)},
    {"splitter", typeid(YSplitter)},
    {"switcher", typeid(YSwitcher)},
    {"directorytree", typeid(YDirectoryTreeControl)},
    {"coloreditor", typeid(YColorEditor)},
    {"colorselectbutton", typeid(YColorSelectButton)},
    {"filelistbox", typeid(YFileListBox)},
    {"fileselector", typeid(YFileSelector)},
    {"grapheditor", typeid(YGraphEditor)},
    {"signalgeneratoreditor", typeid(YSignalGeneratorEditor)},
    {"vector2deditor", typeid(YVector2DEditor)},
};
// Keeps the table in step with the element count checked in the test below. An added element needs
// a row here and a new number in both places.
static_assert(std::size(ElementTypes) == 41);

// Each element name builds exactly one thing on a bare parent: a layout or a control of the class
// the table names. Each value type name makes its class; "int" and "int32" share one, the others
// each have their own. Some controls open windows of their own (drop-downs), so a window system runs.
TEST_F(XmlLoaderTest, TheVocabularyIsExactlyTheElementAndValueTables)
{
    // Sandbox and windows are declared before the hosts, so they outlive every control built in
    // the loop.
    SystemSandbox sandbox;
    defaultwindowtest::OffscreenWindows windows("XmlLoaderVocabulary");
    for (const ElementType& element : ElementTypes) {
        YXmlItem item;
        ASSERT_TRUE(Parse(item, std::string("<control><") + element.name + " id='it'/></control>"));
        // A host without a parent, made anew for each element, so that what it holds afterwards
        // comes from this element alone.
        YControl host(nullptr, "host");
        host.LoadFromXml(item);
        const std::type_info* made = nullptr;
        // Accepts exactly one layout or exactly one control. Anything else, such as nothing at all
        // or both together, leaves the pointer null and fails below with the two counts.
        if (host.GetLayouts().size() == 1 && host.GetChildren().empty()) {
            const YLayout& layout = *host.GetLayouts()[0];
            // Pointing at the type_info stays valid even after the layout is gone.
            made = &typeid(layout);
        } else if (host.GetLayouts().empty() && host.GetChildren().size() == 1) {
            const YControl& control = *host.GetChildren()[0];
            EXPECT_EQ(control.GetId(), YString("it")) << element.name;
            made = &typeid(control);
        }
        ASSERT_NE(made, nullptr) << element.name << " built " << host.GetLayouts().size() << " layouts and "
                                 << host.GetChildren().size() << " controls";
        EXPECT_TRUE(*made == element.type) << element.name << " made " << made->name();
    }
    // The loop has shown that each of the 41 distinct names builds something, so an equal count
    // leaves no room for a name missing from the table.
    EXPECT_EQ(YControl::YXmlLoader::GetElementCount(), 41) << "no name outside the table";

    // type_index wraps a type_info so that it can be ordered and stored in a set, which type_info
    // itself cannot.
    std::set<std::type_index> classes;
    for (const loadertest::ValueType& type : loadertest::ValueTypes) {
        YXmlItem element("value");
        element.SetAttribute("type", type.name);
        const std::unique_ptr<YValue> value = YControl::YXmlLoader::CreateValue(element);
        ASSERT_NE(value, nullptr) << type.name;
        const YValue& made = *value;
        // Compares the class of the object made, not the declared YValue, since typeid looks
        // through a reference to a polymorphic object.
        EXPECT_TRUE(typeid(made) == type.type) << type.name << " made " << typeid(made).name();
        classes.insert(typeid(made));
    }
    EXPECT_EQ(YControl::YXmlLoader::GetValueCount(), 30) << "no name outside the table";
    // 30 names but 29 classes, as "int" and "int32" make the same one. Any other pair sharing a
    // class would lower the number further.
    EXPECT_EQ(classes.size(), 29u);
}

} // namespace
