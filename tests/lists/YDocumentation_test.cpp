// Documentation pages of live windows: the page's frame and sections, the control-type chapters of
// main windows, pictures cut from the window's capture under free names, the insert files, the help
// markup as XHTML, and a second export that leaves foreign files alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "DialogTestSupport.h"
#include "HelpTestSupport.h"
#include "core/YEnumNames.h"
#include "io/YFile.h"
#include "io/YMemoryStream.h"
#include "lists/ListsTexts.h"
#include "lists/YDocumentation.h"
#include "lists/YMessageDialogWindow.h"
#include "styles/YCaptionButton.h"
#include "support/DrawingTestSupport.h"
#include "windowing/YBitmap.h"
#include "windowing/YEventProcessor.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;
using dialogtest::DialogTest;
using helptest::Described;

// A file that cannot be opened gives an empty string, so a page that was never written fails the
// comparison instead of stopping the test. Binary mode keeps the line ends as written.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A window of a fixed size and place with an id of its own.
class PageWindow : public YControl
{
public:
    // The id becomes the page's heading and the first part of the picture names, as in
    // amp_gain.png. A window without an owner counts as a main window and gets the chapters per
    // control type; one with an owner does not.
    explicit PageWindow(const char* id, YControl* owner = nullptr) : YControl(nullptr, YString(id))
    {
        CreateTopLevelWindow(owner, YString(id), 1, YPoint{100, 100}, YWindowSize{240, 160}, 0);
        // These settings keep the window at the given size and place, so the pictures cut from it
        // do not depend on its contents or on state saved by an earlier run.
        moveToScreenCenter = false;
        autoDetectMinimalSize = false;
        autoSaveState = false;
    }
};

class DocumentationTest : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        module.name = YString("Olvenworks Tuner");
        folder = sandbox.Root() + "/manual";
        fs::create_directories(folder);
        page = folder + "/amp.htm";
    }

    // The window of the page tests: a knob with a kind, a dot too small for a large heading, a plain
    // control without help holding a meter with a picture in its title, and a pinned caption button.
    void Populate(YControl& window)
    {
        // Both ends of a YRect belong to it: the knob's 10 to 49 is 40 pixels wide and the dot's
        // 60 to 64 is 5, below the 8 that a panel needs for a large heading.
        new Described(&window, "gain", YControlType::Static,
                       "<name>Gain</name> sets the <img icon> level.<P>Drag it.</P>", YRect{10, 40, 49, 79}, "Knob",
                       "Turns a <control>value</control>.", {"<control>Drag</control> up."});
        new Described(&window, "dot", YControlType::Panel, "<name>Dot</name> blinks.", YRect{60, 40, 64, 44});
        // Without help of its own the spacer gets no section, yet its children are still visited;
        // it appears only in the meter's picture name, amp_spacer_meter.png.
        auto* spacer = new Described(&window, "spacer", YControlType::Static, nullptr, YRect{80, 40, 179, 69});
        new Described(spacer, "meter", YControlType::Static, "<name><img icon=1> Meter</name> shows the level.",
                       YRect{5, 5, 24, 14});
        auto pin = std::make_unique<YCaptionButton>(YString("pin"), YContent::FromText(YString("P"), 0), false);
        pin->SetHelp(YString("<name>Pin</name> keeps it on top."));
        window.AddCaptionButton(std::move(pin));
    }

    // The expected pages take their standard texts from the module and from ListsTexts rather than
    // as literals, so a change of wording there does not break the tests.
    std::string Text(const char* name) { return module.LoadDocumentation(YString(name)).ToStdUtf8(); }

    std::string Head()
    {
        return std::string(ListsTexts::PageDoctype) + "\n" + ListsTexts::PageXmlAndHtml + "\n<head>\n" +
               "<title>Olvenworks Tuner</title>\n" + Text(ListsTexts::DocumentationTags) + "\n" +
               ListsTexts::PageStyleSheet + "\n</head>\n<body>\n";
    }

    std::string Export(YControl& window, const std::string& path)
    {
        window.ExportDocumentation(YString::FromUtf8(path));
        return ReadFile(path);
    }

    std::string folder;
    std::string page;
};

// What the window filled by Populate has to give, byte for byte. The caption button comes first,
// then the controls in the order they were added. An img tag in a help text turns into the word
// "the", so the meter is "the Meter" in its sentence, while its heading has the picture and the
// plain name.
const std::string Sections =
    "\n\n<h1>amp</h1>\n<img src=\"images/amp.png\" align=\"center\" />\n"
    "\n\n<h3><img src=\"images/amp_CaptionPanel_Button0.png\" />\nPin</h3>"
    "\n<p>\n<span class=\"name\">Pin</span> keeps it on top.\n</p>"
    "\n\n<h3><img src=\"images/amp_gain.png\" />\nGain</h3>"
    "\n<p>\n<span class=\"name\">Gain</span> sets the the level.<br />Drag it.\n</p>"
    "\n\n<h3><img src=\"images/amp_dot.png\" />\nDot</h3>\n<p>\n<span class=\"name\">Dot</span> blinks.\n</p>"
    "\n\n<h3><img src=\"images/amp_spacer_meter.png\" /> Meter</h3>"
    "\n<p>\n<span class=\"name\">the Meter</span> shows the level.\n</p>";

TEST_F(DocumentationTest, AMainWindowsPageHasItsSectionsAndAChapterPerControlType)
{
    PageWindow window("amp");
    Populate(window);
    Open(window);
    const std::string written = Export(window, page);
    // The knob is the only control with a kind, so there is one chapter. It has a picture of its
    // own below images/controls, besides the one of its section.
    const std::string knob = "<h2>Knob</h2>\n\n<img src=\"images/controls/amp_gain.png\" align=\"center\" />\n\n"
                             "<div class=\"controltypeinfo\">Turns a <span class=\"control\">value</span>.</div>"
                             "\n\n<ul><li><span class=\"control\">Drag</span> up.</li>\n</ul>";
    EXPECT_EQ(written, Head() + Text(ListsTexts::DocumentationBegin) + "\n" + Sections + "\n\n\n\n" +
                           ListsTexts::ControlSpecificationHeading + "\n\n" +
                           ListsTexts::ControlSpecificationIntroduction + "\n" + knob + "\n\n\n" +
                           Text(ListsTexts::DocumentationEnd) + "\n</body>\n");
    for (const char* picture : {"amp.png", "amp_CaptionPanel_Button0.png", "amp_gain.png", "amp_dot.png",
                                "amp_spacer_meter.png", "controls/amp_gain.png"}) {
        EXPECT_TRUE(fs::is_regular_file(folder + "/images/" + picture)) << picture;
    }
}

TEST_F(DocumentationTest, ADialogsPageHasNoControlSpecification)
{
    PageWindow owner("owner");
    Open(owner);
    PageWindow window("amp", &owner);
    Populate(window);
    Open(window);
    const std::string written = Export(window, page);
    EXPECT_EQ(written, Head() + Text(ListsTexts::DocumentationBegin) + "\n" + Sections +
                           Text(ListsTexts::DocumentationEnd) + "\n</body>\n");
    EXPECT_FALSE(fs::exists(folder + "/images/controls"));
}

TEST_F(DocumentationTest, ControlTypesAreListedOnceEachByBucketThenName)
{
    PageWindow window("mixer");
    // Knob stands twice to show that a kind is listed once. Controls 10 pixels wide at steps of 12
    // end at 81, inside the window's width of 240.
    const char* kinds[] = {"Tracker", "Knob", "Switcher", "Knob", "Fader", "Value button", "Rotator"};
    int32_t left = 0;
    for (const char* kind : kinds) {
        new Described(&window, "c", YControlType::Static, nullptr, YRect{left, 0, left + 9, 9}, kind, "");
        left += 12;
    }
    Open(window);
    const std::string written = Export(window, page);

    std::vector<std::pair<int32_t, std::string>> expected;
    for (const char* kind : kinds) {
        // The chapters come in the order of a table with 32 buckets, where the low five bits of
        // the hash choose the bucket. Computing it here with the same Hash keeps hash values out
        // of the test. Pairs sort by bucket first and by name within a bucket.
        const std::pair<int32_t, std::string> entry{YString(kind).Hash() & 31, kind};
        if (std::find(expected.begin(), expected.end(), entry) == expected.end()) {
            expected.push_back(entry);
        }
    }
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> order;
    // Only the chapters use h2 on this page, as the controls have no help. The 4 is the length of
    // the opening tag: with that tag at 0 and "Knob" after it, the closing tag is at 8, and 8 - 0
    // - 4 leaves the four letters of the name.
    for (size_t at = written.find("<h2>"); at != std::string::npos; at = written.find("<h2>", at + 1)) {
        order.push_back(written.substr(at + 4, written.find("</h2>", at) - at - 4));
    }
    std::vector<std::string> names;
    for (const auto& entry : expected) {
        names.push_back(entry.second);
    }
    EXPECT_EQ(order, names);
}

TEST_F(DocumentationTest, EachPictureIsItsControlsCropOfTheWindow)
{
    PageWindow window("amp");
    Populate(window);
    Open(window);
    Export(window, page);
    YBitmap capture;
    ASSERT_TRUE(system->CaptureWindowImage(&window, capture));
    for (const char* id : {"gain", "dot", "spacer"}) {
        YControl* control = nullptr;
        for (YControl* child : window.GetChildren()) {
            if (child->GetId() == id) {
                control = child;
            }
        }
        ASSERT_NE(control, nullptr) << id;
        YBitmap crop;
        crop.Create(control->width, control->height, false);
        crop.CopyRectangleFrom(YRect{0, 0, control->width - 1, control->height - 1}, capture, control->originX,
                               control->originY);
        const std::string name = control->GetQualifiedName(56).ToStdUtf8() + ".png";
        if (!fs::exists(folder + "/images/" + name)) {
            continue; // the spacer has no section of its own
        }
        YBitmap picture;
        picture.LoadPNGFile(YString::FromUtf8(folder + "/images/" + name));
        drawingtest::ExpectSamePicture(crop, picture, name);
    }
    EXPECT_FALSE(fs::exists(folder + "/images/amp_spacer.png"));
}

TEST_F(DocumentationTest, PicturesOfTheSameNameAreNumberedAndTheLastNumberIsReused)
{
    PageWindow window("amp");
    auto* first = new Described(&window, "knob", YControlType::Static, "<name>A</name>", YRect{0, 0, 9, 9});
    auto* second = new Described(&window, "knob", YControlType::Static, "<name>B</name>", YRect{10, 0, 19, 9});
    Open(window);
    YBitmap capture;
    ASSERT_TRUE(system->CaptureWindowImage(&window, capture));
    const YString images = YString::FromUtf8(folder);
    // Each call leaves its file behind, so the calls depend on their order: the first takes the
    // plain name, the second finds it taken and adds 0.
    EXPECT_EQ(first->RenderDocumentationImage(capture, images).ToStdUtf8(), "amp_knob.png");
    EXPECT_EQ(second->RenderDocumentationImage(capture, images).ToStdUtf8(), "amp_knob0.png");
    // Together with the two pictures above, every name from the plain one to 999 is now taken. The
    // next picture then goes to the last number instead of to 1000 or to no file.
    for (int i = 1; i <= 999; ++i) {
        WriteFile(folder + "/amp_knob" + std::to_string(i) + ".png", "taken");
    }
    EXPECT_EQ(second->RenderDocumentationImage(capture, images).ToStdUtf8(), "amp_knob999.png");
    EXPECT_NE(ReadFile(folder + "/amp_knob999.png"), "taken") << "overwritten with the picture";

    YBitmap empty;
    EXPECT_EQ(first->RenderDocumentationImage(empty, images).ToStdUtf8(), "") << "an empty capture";
}

TEST_F(DocumentationTest, ASecondExportRemovesOnlyThePicturesOfTheFirst)
{
    PageWindow window("amp");
    Populate(window);
    Open(window);
    Export(window, page);
    // Foreign files are put in both picture folders, two of them PNG files, so an export that
    // cleared the folders or deleted by extension would fail here.
    WriteFile(folder + "/images/notes.txt", "mine");
    WriteFile(folder + "/images/photo.png", "mine");
    WriteFile(folder + "/images/controls/chart.png", "mine");
    const std::string again = Export(window, page);
    EXPECT_EQ(ReadFile(folder + "/images/notes.txt"), "mine");
    EXPECT_EQ(ReadFile(folder + "/images/photo.png"), "mine");
    EXPECT_EQ(ReadFile(folder + "/images/controls/chart.png"), "mine");
    // The earlier pictures went, so the names are free again.
    EXPECT_NE(again.find("images/amp_gain.png"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder + "/images/amp_gain0.png"));
    EXPECT_FALSE(fs::exists(folder + "/images/controls/amp_gain0.png"));
}

TEST_F(DocumentationTest, InsertFilesOfTheDataFolderFrameTheSections)
{
    const std::string data = module.GetOwnDataPath().ToStdUtf8();
    // Numbers without a file are passed over: 2 and 9 stand side by side in the page, in the order
    // of their numbers. The intro comes before the standard beginning and the outro after the
    // standard end. The window has no controls, so its heading and picture are the only section.
    WriteFile(data + "/GENDOC_INTRO.txt", "[intro]");
    WriteFile(data + "/GENDOC_2.txt", "[two]");
    WriteFile(data + "/GENDOC_9.txt", "[nine]");
    WriteFile(data + "/GENDOC_OUTRO.txt", "[outro]");
    PageWindow owner("owner");
    Open(owner);
    PageWindow window("amp", &owner);
    Open(window);
    const std::string written = Export(window, page);
    EXPECT_EQ(written, Head() + "[intro]" + Text(ListsTexts::DocumentationBegin) + "\n" +
                           "\n\n<h1>amp</h1>\n<img src=\"images/amp.png\" align=\"center\" />\n" + "[two][nine]" +
                           Text(ListsTexts::DocumentationEnd) + "\n[outro]</body>\n");
}

TEST_F(DocumentationTest, AFrameBelowEightPixelsGetsASmallHeading)
{
    struct Case
    {
        const char* name;
        YControlType type;
        YRect place;
        const char* heading;
    };
    // A panel 8 wide and 4 high still gets the large heading, so the low height does not count
    // against it; at 7 by 7 the heading is small. A static gets the small heading even at 100 by
    // 100.
    const Case cases[] = {
        {"a panel of 8 pixels", YControlType::Panel, YRect{0, 0, 7, 3}, "<h2>"},
        {"a panel of 7 pixels", YControlType::Panel, YRect{0, 0, 6, 6}, "<h3>"},
        {"a control-type frame of 7", YControlType::Control, YRect{0, 0, 6, 2}, "<h3>"},
        {"a large static", YControlType::Static, YRect{0, 0, 99, 99}, "<h3>"},
    };
    for (const Case& c : cases) {
        PageWindow owner("owner");
        PageWindow window("amp", &owner);
        auto* part = new Described(&window, "part", c.type, "<name>Part</name> is here.", c.place);
        // Runs one control's part of the export directly into memory. The windows are never opened
        // and the capture is empty, so no picture is cut; only the start of the text is compared.
        YMemoryStream stream;
        YBitmap capture;
        YDocumentationTypes types;
        part->WriteDocumentation(stream, capture, YString::FromUtf8(folder), types);
        const std::string text(reinterpret_cast<const char*>(stream.GetSharedBlock().GetData()),
                               static_cast<size_t>(stream.GetSize()));
        EXPECT_EQ(text.substr(0, 2 + std::string(c.heading).size()), std::string("\n\n") + c.heading) << c.name;
    }
}

TEST_F(DocumentationTest, HelpMarkupBecomesXhtmlInEitherCaseAndOnlyOnce)
{
    struct Case
    {
        const char* markup;
        const char* html;
    };
    // An opening p becomes a line break and its closing tag disappears; l1 becomes h2, while l2
    // and l3 both become h1. The tags of the last case stay as they are.
    const Case cases[] = {
        {"<name>Gain</name>", "<span class=\"name\">Gain</span>"},
        {"<NAME>Gain</Name>", "<span class=\"name\">Gain</span>"},
        {"<shortcut>Ctrl</shortcut><shortcutnop>C</shortcutnop>",
         "<span class=\"shortcut\">Ctrl</span><span class=\"shortcutnop\">C</span>"},
        {"<control>a</control><value>b</value><range>c</range>",
         "<span class=\"control\">a</span><span class=\"value\">b</span><span class=\"range\">c</span>"},
        {"<reference>a</reference><symbol>b</symbol><example>c</example>",
         "<span class=\"reference\">a</span><span class=\"symbol\">b</span><span class=\"example\">c</span>"},
        {"<cred>r</cred><cblue>b</cblue><CGREEN>g</CGREEN>",
         "<span class=\"cred\">r</span><span class=\"cblue\">b</span><span class=\"cgreen\">g</span>"},
        {"<p>one</p><P>two</P>", "<br />one<br />two"},
        {"<l1>a</l1><l2>b</l2><L3>c</L3>", "<h2>a</h2><h1>b</h1><h1>c</h1>"},
        {"<p/><b>bold</b><i>it</i><justify>j</justify>", "<p/><b>bold</b><i>it</i><justify>j</justify>"},
    };
    for (const Case& c : cases) {
        YString text(c.markup);
        YHelpMarkupToHtml(text);
        EXPECT_EQ(text.ToStdUtf8(), c.html) << c.markup;
        // The text is changed in place, so the second call gets the result of the first and has to
        // leave it alone.
        YHelpMarkupToHtml(text);
        EXPECT_EQ(text.ToStdUtf8(), c.html) << "twice: " << c.markup;
    }
}

TEST_F(DocumentationTest, APageThatCannotBeWrittenIsShownAsAnError)
{
    PageWindow window("amp");
    Open(window);
    std::string shown;
    // The step has to be set up before the export, which returns only after the error window is
    // closed. It waits for that window, takes its caption and closes it; shown is captured by
    // reference and read after the export.
    Steps({{"error shown", Shown<YMessageDialogWindow>(), [&] {
                YMessageDialogWindow* box = Find<YMessageDialogWindow>();
                shown = box->GetCaption().ToStdUtf8();
                EXPECT_EQ(box->GetOwner(), &window);
                RequestClose(box);
            }}});
    // The export does not create the folder of the page, unlike the images folder beside it, so
    // writing here fails.
    window.ExportDocumentation(YString::FromUtf8(sandbox.Root() + "/missing/folder/amp.htm"));
    EXPECT_EQ(shown, ListsTexts::ErrorTitle);
}

} // namespace
