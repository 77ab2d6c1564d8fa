// One window with every element of the control loader, every layout and every value type, built from
// tests/fixtures/windows/kitchensink.xml under the built-in default style: loaded, painted, closed and
// built again from its state file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>

#include "controls/YPanel.h"
#include "controls/YStatic.h"
#include "controls/YWindow.h"
#include "core/YException.h"
#include "lists/YTreeControl.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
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

namespace {

std::string ReadFixture()
{
    std::ifstream in(std::string(Y_FIXTURES_DIR) + "/windows/kitchensink.xml", std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Made before the windows module, so that the window-state folder lies in the sandbox.
struct SandboxFirst
{
    SystemSandbox sandbox;
};

class KitchenSink : private SandboxFirst, public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    KitchenSink()
    {
        YControl::ResetAutomaticIds();
        module.name = "KitchenSinkTests";
        EXPECT_TRUE(xmltest::Parse(document, ReadFixture()));
    }
    ~KitchenSink() override { YControl::YXmlLoader::Clear(); }

    std::unique_ptr<YWindow> Build()
    {
        auto window = std::make_unique<YWindow>(nullptr, YString(), "Kitchen sink", 1);
        window->LoadFromXml(document);
        // The window system gives a top-level window its first rectangle; its state file may move it.
        window->SetWindowRectangle(YRect{0, 0, 1279, 799});
        return window;
    }
    static YControl* Find(YControl& window, const char* id)
    {
        return walktest::FindById(window, YString(id));
    }
    template <typename T> static T* Get(YControl& window, const char* id)
    {
        return dynamic_cast<T*>(Find(window, id));
    }

    // The state no comparison may depend on: the pointer outside, the focus on the first button,
    // edits without a selection and with the caret at the start.
    void Neutral(YControl& window)
    {
        display.MovePointer(YPoint{1500, 1000});
        Get<YButton>(window, "okbutton")->SetFocus();
        for (const char* id : {"name", "notes"}) {
            Get<YEdit>(window, id)->SetSelection(0, 0);
        }
        Settle();
    }

    YXmlItem document;
};

TEST_F(KitchenSink, EveryRegisteredElementBecomesItsClassWithItsAttributes)
{
    std::unique_ptr<YWindow> window = Build();
    struct Case
    {
        const char* id;
        bool (*isClass)(YControl*);
    } cases[] = {
        {"basics", [](YControl* c) { return dynamic_cast<YPanel*>(c) != nullptr; }},
        {"okbutton", [](YControl* c) { return dynamic_cast<YButton*>(c) != nullptr; }},
        {"repeat", [](YControl* c) { return dynamic_cast<YRepeaterButton*>(c) != nullptr; }},
        {"agree", [](YControl* c) { return dynamic_cast<YCheckBox*>(c) != nullptr; }},
        {"caption", [](YControl* c) { return dynamic_cast<YStatic*>(c) != nullptr; }},
        {"rich", [](YControl* c) { return dynamic_cast<YStaticMultiLine*>(c) != nullptr; }},
        {"name", [](YControl* c) { return dynamic_cast<YEdit*>(c) != nullptr; }},
        {"notes", [](YControl* c) { return dynamic_cast<YMultiLineEdit*>(c) != nullptr; }},
        {"rate", [](YControl* c) { return dynamic_cast<YComboEdit*>(c) != nullptr; }},
        {"pages", [](YControl* c) { return dynamic_cast<YTabSet*>(c) != nullptr; }},
        {"progress", [](YControl* c) { return dynamic_cast<YProgressBar*>(c) != nullptr; }},
        {"hscroll", [](YControl* c) { return dynamic_cast<YScrollBar*>(c) != nullptr; }},
        {"int", [](YControl* c) { return dynamic_cast<YTracker*>(c) != nullptr; }},
        {"volume", [](YControl* c) { return dynamic_cast<YRotator*>(c) != nullptr; }},
        {"frequency", [](YControl* c) { return dynamic_cast<YKnob*>(c) != nullptr; }},
        {"zoom", [](YControl* c) { return dynamic_cast<YZoomer*>(c) != nullptr; }},
        {"split", [](YControl* c) { return dynamic_cast<YSplitter*>(c) != nullptr; }},
        {"stdicon", [](YControl* c) { return dynamic_cast<YSwitcher*>(c) != nullptr; }},
        {"editor", [](YControl* c) { return dynamic_cast<YColorEditor*>(c) != nullptr; }},
        {"colour", [](YControl* c) { return dynamic_cast<YColorSelectButton*>(c) != nullptr; }},
        {"direction", [](YControl* c) { return dynamic_cast<YVector2DEditor*>(c) != nullptr; }},
        {"tree", [](YControl* c) { return dynamic_cast<YTreeControl*>(c) != nullptr; }},
    };
    for (const Case& c : cases) {
        YControl* control = Find(*window, c.id);
        ASSERT_NE(control, nullptr) << c.id;
        EXPECT_TRUE(c.isClass(control)) << c.id << " is a " << typeid(*control).name();
    }
    // Common attributes and a few of each class's own.
    EXPECT_FALSE(Find(*window, "hidden")->visible);
    EXPECT_FALSE(Find(*window, "disabled")->IsEnabled());
    EXPECT_TRUE(Find(*window, "basics")->collapsable);
    EXPECT_TRUE(Find(*window, "basics")->useParentHelp);
    EXPECT_EQ(Find(*window, "toolbar")->layoutBorderX, 2);
    EXPECT_EQ(Find(*window, "progress")->layoutRatioX, 200);
    EXPECT_EQ(Find(*window, "buttonrow")->layoutPlacement, 2);
    EXPECT_EQ(Get<YCheckBox>(*window, "mixed")->GetCheckState(), 2);
    EXPECT_EQ(Get<YCheckBox>(*window, "left")->GetCheckState(), 1);
    EXPECT_FALSE(Get<YButton>(*window, "switch")->IsChecked());
    EXPECT_EQ(Get<YEdit>(*window, "name")->GetText().ToStdUtf8(), "Someone");
    EXPECT_EQ(Get<YScrollBar>(*window, "hscroll")->GetPosition(), 30);
    EXPECT_EQ(Get<YTabSet>(*window, "pages")->GetTabCount(), 4);
    EXPECT_EQ(Get<YControlValue>(*window, "int")->GetValue()->GetText().ToStdUtf8(), "5");
    EXPECT_NE(Get<YControlValue>(*window, "range")->GetSecondValue(), nullptr);
    EXPECT_EQ(Get<YSplitter>(*window, "split")->GetColumnSizes().size(), 2u);
    // Every value type name makes a value.
    for (const char* id : {"int",
                           "int32",
                           "int64",
                           "int16",
                           "float",
                           "double",
                           "stepdouble",
                           "percents",
                           "frequency",
                           "frequencylog",
                           "frequencylinear",
                           "volume",
                           "panorama",
                           "pitch",
                           "timems",
                           "signalgeneratorshape",
                           "stdicon",
                           "stdbitmap",
                           "stdcursor",
                           "stdfont",
                           "stdcolor",
                           "horizontalobjectlayout",
                           "verticalobjectlayout",
                           "language",
                           "country",
                           "threadpriority",
                           "controltype",
                           "captiontype",
                           "modalvalue",
                           "checkboxstate"}) {
        auto* control = Get<YControlValue>(*window, id);
        ASSERT_NE(control, nullptr) << id;
        EXPECT_NE(control->GetValue(), nullptr) << id;
    }
}

TEST_F(KitchenSink, FirstPaint)
{
    std::unique_ptr<YWindow> window = Build();
    try {
        Open(*window);
    } catch (const YException& e) {
        FAIL() << e.GetContext().ToStdUtf8() << ": " << e.GetMessage().ToStdUtf8();
    }
    Neutral(*window);
    EXPECT_EQ(window->width, 1280);
    EXPECT_EQ(window->height, 800);
    ExpectPicture(*window, "widgets/kitchensink.png");
}

// What the window keeps: its placement, collapsed panels and every control's value, read back
// after a close and a rebuild from the same XML, with the same picture in the neutral state.
TEST_F(KitchenSink, ClosedAndBuiltAgainFromItsStateFileItComesBackAsItWas)
{
    struct Value
    {
        const char* id;
        std::string (*read)(YControl&);
        void (*change)(YControl&);
        const char* changed;
    };
    const Value values[] = {
        {"agree", [](YControl& c) { return std::to_string(dynamic_cast<YCheckBox&>(c).GetCheckState()); },
         [](YControl& c) { dynamic_cast<YCheckBox&>(c).SetValue(YValueRef<int8_t>(int8_t{1})); }, "1"},
        {"switch",
         [](YControl& c) { return std::string(dynamic_cast<YButton&>(c).IsChecked() ? "on" : "off"); },
         [](YControl& c) { dynamic_cast<YButton&>(c).SetChecked(true); }, "on"},
        {"name", [](YControl& c) { return dynamic_cast<YEdit&>(c).GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YEdit&>(c).SetText(YString("Ada L.")); }, "Ada L."},
        {"notes", [](YControl& c) { return dynamic_cast<YEdit&>(c).GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YEdit&>(c).SetText(YString("One\ntwo")); }, "One\ntwo"},
        {"hscroll", [](YControl& c) { return std::to_string(dynamic_cast<YScrollBar&>(c).GetPosition()); },
         [](YControl& c) { dynamic_cast<YScrollBar&>(c).SetPosition(70, false); }, "70"},
        {"int", [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).SetNormalizedValue(0.8, false); }, "8"},
        {"range",
         [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetSecondValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).GetSecondValue()->AcceptText(YString("90")); },
         "90"},
        {"stdcolor",
         [](YControl& c) { return dynamic_cast<YControlValue&>(c).GetValue()->GetText().ToStdUtf8(); },
         [](YControl& c) { dynamic_cast<YControlValue&>(c).GetValue()->AcceptText(YString("blue")); },
         "blue"},
        {"pages", [](YControl& c) { return std::to_string(dynamic_cast<YTabSet&>(c).GetSelected()); },
         [](YControl& c) { dynamic_cast<YTabSet&>(c).SetSelected(2, false); }, "2"},
        {"values", [](YControl& c) { return std::string(c.collapsed ? "collapsed" : "open"); },
         [](YControl& c) { c.SetCollapsed(true); }, "collapsed"},
    };
    YBitmap before;
    YRect placement;
    {
        std::unique_ptr<YWindow> window = Build();
        Open(*window);
        for (const Value& v : values) {
            ASSERT_NE(Find(*window, v.id), nullptr) << v.id;
            EXPECT_NE(v.read(*Find(*window, v.id)), v.changed) << v.id << " starts changed";
            v.change(*Find(*window, v.id));
        }
        window->MoveWindow(YPoint{0, 60});
        Neutral(*window);
        before.CopyFrom(Capture(*window));
        placement = system->GetRectangle(window.get());
        window->Close(1);
    }
    ASSERT_TRUE(
        std::filesystem::is_regular_file(module.GetOwnDataPath().ToStdUtf8() + "/kitchensink.winstate"));
    std::unique_ptr<YWindow> window = Build();
    Open(*window);
    for (const Value& v : values) {
        EXPECT_EQ(v.read(*Find(*window, v.id)), v.changed) << v.id;
    }
    EXPECT_EQ(system->GetRectangle(window.get()), placement);
    Neutral(*window);
    drawingtest::ExpectSamePicture(before, Capture(*window), "the rebuilt window against the closed one");
}

} // namespace
