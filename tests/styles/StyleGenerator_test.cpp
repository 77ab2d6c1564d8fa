// The style generator as a program: a style file, a built-in library holding one, and a definition
// of one's own whose images it draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "StyleDefinitionTestSupport.h"
#include "StyleDrawingTestSupport.h"
#include "StyleFileTestSupport.h"
#include "io/YResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "support/DrawingTestSupport.h"
#include "support/SystemSandbox.h"

namespace {

// Goes through the shell, with error output discarded so that the expected failures stay quiet.
// The arguments are passed on as they are, so callers put paths in single quotes themselves. The
// result is the status from std::system, which the tests compare only with zero.
int RunGenerator(const std::string& arguments)
{
    return std::system((std::string("'") + Y_STYLEGEN_PATH + "' " + arguments + " 2>/dev/null").c_str());
}

// Only loads the resources. The parts and metrics are read after the caller has also run
// ParseDefinition.
void LoadFile(YBaseStyle& style, const std::string& path)
{
    YStdFileStream file(YString::FromUtf8(path), YStdFileStream::OpenRead);
    style.LoadResourceFile(file);
}

TEST(StyleGenerator, WritesStylesThatParseAndBuiltinLibrariesThatHoldThem)
{
    SystemSandbox sandbox;
    const std::string folder = sandbox.Temp();
    ASSERT_EQ(RunGenerator("--full '" + folder + "/full.yrf'"), 0);
    YTexturedStyle full;
    LoadFile(full, folder + "/full.yrf");
    // Comparing with the empty string makes a failed parse print the exception's message. The
    // assertion stops the test before it reads states that were never filled.
    ASSERT_EQ(styletest::FailureMessage([&] { full.ParseDefinition(nullptr); }), "");
    EXPECT_TRUE(full.button.image.states[1].has_value()) << "all seven states";

    ASSERT_EQ(RunGenerator("--builtin '" + folder + "/builtin.yrf'"), 0);
    YResourceLibrary library;
    library.LoadFromFile(YString::FromUtf8(folder + "/builtin.yrf"));
    EXPECT_EQ(library.GetIndexRoot().GetName().ToStdUtf8(), "solution");
    YTexturedStyle builtin;
    // The style is taken from inside the library by its id and loaded from that resource's stream,
    // just as a file of its own would be.
    builtin.LoadResourceFile(library.FindResource("ystyle").OpenContent());
    EXPECT_EQ(styletest::FailureMessage([&] { builtin.ParseDefinition(nullptr); }), "");
    EXPECT_FALSE(builtin.button.image.states[1].has_value()) << "the small style";

    EXPECT_NE(RunGenerator(""), 0) << "no output named";
    EXPECT_NE(RunGenerator("--font '" + folder + "/none.ttf' '" + folder + "/x.yrf'"), 0) << "a missing font";
    // The failed run above named this file as its output, and it must not leave one behind.
    EXPECT_FALSE(std::filesystem::exists(folder + "/x.yrf"));
}

TEST(StyleGenerator, DrawsTheImagesOfAGivenDefinition)
{
    SystemSandbox sandbox;
    const std::string folder = sandbox.Temp();
    stylegen::StyleFile generated;
    // A reference into the generated style, so the edits below change its definition in place and
    // the object must outlive them.
    YXmlItem& root = generated.Definition();
    YXmlItem* image = root.GetRequiredSubItem("button")
                          ->GetRequiredSubItem("image")
                          ->GetRequiredSubItem("normal")
                          ->GetRequiredSubItem("image");
    image->SetAttribute("id", "mybutton");
    image->SetAttribute("minw", "40");
    // Saves the definition alone, without image data, so the pixels checked below have to be drawn
    // by the generator.
    root.SaveToFile(YString::FromUtf8(folder + "/definition.xml"), false, "utf-8");

    ASSERT_EQ(RunGenerator("--definition '" + folder + "/definition.xml' '" + folder + "/own.yrf'"), 0);
    YTexturedStyle style;
    LoadFile(style, folder + "/own.yrf");
    ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");
    // The first state is the "normal" element edited above, so the id and width set there must
    // come back here.
    const YStyleImage& drawn = style.button.image.states[0]->images[0];
    EXPECT_EQ(drawn.id.ToStdUtf8(), "mybutton");
    EXPECT_EQ(drawn.GetWidth(), 40) << "drawn as wide as its minimal width";
}

TEST(StyleGenerator, TheFlatStyleGivesEveryPartAndStateAColourOfItsOwn)
{
    SystemSandbox sandbox;
    const std::string folder = sandbox.Temp();
    ASSERT_EQ(RunGenerator("--flat '" + folder + "/flat.yrf'"), 0);
    YTexturedStyle style;
    LoadFile(style, folder + "/flat.yrf");
    ASSERT_EQ(styletest::FailureMessage([&] { style.ParseDefinition(nullptr); }), "");
    EXPECT_GT(style.GetMetric(static_cast<int32_t>(YStyleMetric::AlphaEnabled)), 0);
    EXPECT_GT(style.GetMetric(static_cast<int32_t>(YStyleMetric::CheckBoxIconSize)), 0);
    EXPECT_GT(style.hScrollBar.arrowSize, 0);
    EXPECT_GT(style.tracker.borderSize, 0);
    for (size_t type = 0; type < YBaseStyle::ControlTypeCount; ++type) {
        // The comparison works both ways: types 0, 1 and 5 must have no horizontal border, and the
        // others must have one.
        const bool framed = type != 0 && type != 1 && type != 5;
        EXPECT_EQ(style.frames[type].borderX > 0, framed) << YControlTypeNames[type];
    }

    // Shared by all part sets and states, so a middle colour used twice anywhere makes the
    // insertion fail.
    std::set<uint32_t> middles;
    int32_t parts = 0;
    // An ASSERT in the lambda returns from the lambda only: the rest of that part set is skipped,
    // and the walk goes on with the next.
    styletest::ForEachPartSet(style, [&](const YStylePartSet& set, const char* name) {
        for (size_t i = 0; i < YStylePartSet::StateCount; ++i) {
            const std::string where = std::string(name) + "/" + YStylePartSet::StateNames[i];
            ASSERT_TRUE(set.states[i].has_value()) << where;
            ASSERT_EQ(set.states[i]->images.size(), 1u) << where;
            const YStyleImage& image = set.states[i]->images[0];
            ASSERT_NE(image.bitmap, nullptr) << where;
            const YBitmap& bitmap = *image.bitmap;
            const YColor middle =
                YColor::FromWord(drawingtest::PixelAt(bitmap, bitmap.GetWidth() / 2, bitmap.GetHeight() / 2));
            EXPECT_TRUE(middles.insert(middle.ToWord()).second) << where << ": a colour of its own";
            ++parts;
            // With a corner of zero, the points sampled below would coincide, and corner, edge and
            // middle could not be told apart.
            ASSERT_GT(image.hCorner, 0) << where;
            ASSERT_GT(image.vCorner, 0) << where;
            const YColor corner = YColor::FromWord(drawingtest::PixelAt(bitmap, 0, 0));
            // The first pixel right of the corner on the top row, which belongs to the edge.
            const YColor edge = YColor::FromWord(drawingtest::PixelAt(bitmap, image.hCorner, 0));
            const YColor inside =
                YColor::FromWord(drawingtest::PixelAt(bitmap, image.hCorner, image.vCorner));
            // Integer arithmetic that rounds down: a middle red of 99 gives 39. The corner is
            // checked on red and the edge on green, where a middle of 200 gives 140.
            EXPECT_EQ(corner.r, middle.r * 40 / 100) << where << ": a dark corner";
            EXPECT_EQ(edge.g, middle.g * 70 / 100) << where << ": a darker edge";
            EXPECT_EQ(inside, middle) << where << ": the middle from the corner in";
        }
    });
    // Counts states, not part sets, and keeps the test from passing when the walk visited little
    // or broke off early.
    EXPECT_GT(parts, 300);
}

} // namespace
