// Window definitions with numbers no window needs: lengths and counts are brought into range as they
// are read, and every file of tests/fixtures/malformed/window loads, lays out and paints.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/YLayoutGrid.h"
#include "controls/YLayoutLimits.h"
#include "controls/YWindow.h"
#include "core/YException.h"
#include "support/DefaultStyleWindowTest.h"
#include "support/SystemSandbox.h"
#include "widgets/WalkTestSupport.h"
#include "widgets/YSplitter.h"
#include "widgets/YXmlLoader.h"
#include "xml/XmlTestSupport.h"

namespace {

// Feeds window definitions with extreme numbers through the XML parser into a YWindow and checks
// what comes of them. Both tests start with Load, which parses a text and builds a window from it.
// The table test then reads one stored value back from each window, while the folder test goes on
// to size, open and capture it.
struct SandboxFirst
{
    SystemSandbox sandbox;
};

// Bases are built in the order listed and destroyed in reverse, so the sandbox exists before
// DefaultStyleWindowTest is constructed and outlasts it. A member of this class would come too
// late.
class MalformedWindows : private SandboxFirst, public defaultwindowtest::DefaultStyleWindowTest
{
protected:
    MalformedWindows() { module.name = "MalformedWindows"; }
    // Runs before either base is destroyed, so the loader is cleared while the sandbox still
    // stands.
    ~MalformedWindows() override { YControl::YXmlLoader::Clear(); }

    // A failed parse is recorded but does not stop the load. An exception from LoadFromXml reaches
    // the caller, and the unique_ptr frees the half-loaded window.
    std::unique_ptr<YWindow> Load(const std::string& text)
    {
        YXmlItem document;
        EXPECT_TRUE(xmltest::Parse(document, text));
        auto window = std::make_unique<YWindow>(nullptr, YString(), "Malformed", 1);
        window->LoadFromXml(document);
        return window;
    }
    static YControl& Child(YControl& window, const char* id)
    {
        YControl* found = walktest::FindById(window, YString(id));
        EXPECT_NE(found, nullptr) << id;
        // The window stands in for a missing child, so the reference stays valid after the
        // recorded failure.
        return found != nullptr ? *found : window;
    }
};

TEST_F(MalformedWindows, LengthsAndCountsBeyondAnyWindowAreBroughtIntoRange)
{
    const int32_t most = YLayoutLimits::MaxLength;
    struct Case
    {
        const char* name;
        const char* document;
        int32_t (*read)(YControl& window);
        int32_t want;
    };
    // The inputs tell clamping from wrapping: 2^40 cut to 32 bits would be 0, and -2147483649
    // would turn into 2147483647. The rows with 640, 3 rows and a border of 3 show that ordinary
    // values pass unchanged.
    const Case cases[] = {
        {"a minimal client width of 2^31 - 1",
         "<window><vertical><static id=\"s\" minclientsizex=\"2147483647\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").minimalClientWidth; }, most},
        {"a size below -2^31",
         "<window><vertical><static id=\"s\" sizey=\"-9999999999\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").height; }, -most},
        {"a layout ratio of 2^40",
         "<window><vertical><static id=\"s\" layoutratiox=\"1099511627776\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").layoutRatioX; }, most},
        {"a border of 2^31 - 1",
         "<window><vertical><static id=\"s\" layoutborderx=\"2147483647\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").layoutBorderX; }, most},
        {"a default border below -2^31 leaves the child's own",
         "<window><vertical deflayoutborderx=\"-2147483649\"><static id=\"s\" "
         "layoutborderx=\"3\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").layoutBorderX; }, 3},
        {"an ordinary length",
         "<window><vertical><static id=\"s\" minclientsizex=\"640\"/></vertical></window>",
         [](YControl& w) { return Child(w, "s").minimalClientWidth; }, 640},
        {"a grid of a million rows", "<window><grid columns=\"2\" rows=\"1000000\"><static/></grid></window>",
         [](YControl& w) { return dynamic_cast<YLayoutGrid&>(*w.GetLayouts().front()).GetRowCount(); },
         static_cast<int32_t>(YLayoutLimits::MaxCount)},
        {"a splitter of 2^31 - 1 columns",
         "<window><splitter id=\"s\" columns=\"2147483647\" rows=\"2\"/></window>",
         [](YControl& w) { return dynamic_cast<YSplitter&>(Child(w, "s")).GetColumnCount(); }, 64},
        {"a splitter of three rows", "<window><splitter id=\"s\" columns=\"2\" rows=\"3\"/></window>",
         [](YControl& w) { return dynamic_cast<YSplitter&>(Child(w, "s")).GetRowCount(); }, 3},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YWindow> window = Load(c.document);
        EXPECT_EQ(c.read(*window), c.want) << c.name;
    }
}

// Each file once made the window definitions' fuzz target fail, or would have: signed overflow in
// the layouts' sums, a splitter grid taking all memory, a grid walking billions of spanned cells.
// Each now loads, lays out and paints.
TEST_F(MalformedWindows, EveryKeptDefinitionLoadsLaysOutAndPaints)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "window";
    // Stops here, since directory_iterator throws on a missing folder.
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int32_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Counted before loading, so a definition that is rejected with an exception counts too.
        ++files;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string name = entry.path().filename().string();
        std::unique_ptr<YWindow> window;
        // Only YException is accepted; a parse failure noted inside Load still fails the test.
        try {
            window = Load(text);
        } catch (const YException&) {
            // A clear error is a valid answer.
            continue;
        }
        // The checks below use the window's own width and height, so a definition that forces a
        // size other than this one can still pass.
        window->SetWindowRectangle(YRect{0, 0, 319, 239});
        Open(*window);
        EXPECT_GT(window->width, 0) << name;
        EXPECT_GT(window->height, 0) << name;
        // A window larger than the largest bitmap keeps no picture; every other one is painted.
        const YBitmap picture = Capture(*window);
        // Widened before multiplying, as 65536 by 65536 is 2^32 and would overflow 32 bits.
        if (int64_t{window->width} * window->height < YBitmap::MaxPixels) {
            EXPECT_EQ(picture.GetWidth(), window->width) << name;
            EXPECT_EQ(picture.GetHeight(), window->height) << name;
        }
    }
    // Without this, an empty folder would pass with nothing loaded.
    EXPECT_GT(files, 0);
}

} // namespace
