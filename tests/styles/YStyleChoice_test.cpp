// The style file a name opens: the named file, "Default", then the first file by name without regard
// to case, never a file outside the folder, and a clear error for a folder without styles.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "StyleDefinitionTestSupport.h"
#include "io/StreamTestSupport.h"
#include "styles/StylesTexts.h"
#include "styles/YStyleChoice.h"

namespace {

// YChooseStyleFile takes the name by reference and rewrites it to the file it settled on, so each
// case checks two results, the name and the returned path. With " black " the spaces are dropped
// and "black" comes back.
TEST(StyleChoice, TheNamedFileThenDefaultThenTheFirstByNameWithoutRegardToCase)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> files;
        const char* setting;
        const char* chosen;
    };
    // By byte order "Colorful" would win the fourth case, since 'C' is 0x43 and 'b' is 0x62;
    // ignoring case puts "black" first, and "a.txt" is passed over for its extension. For "../x" a
    // file x.yrf lies both inside and beside the folder, so taking either one gives a result other
    // than "Default".
    const Case cases[] = {
        {"no name loads Default", {"Default.yrf", "black.yrf"}, "", "Default"},
        {"the named file", {"Default.yrf", "black.yrf"}, " black ", "black"},
        {"a missing name falls back to Default", {"Default.yrf", "black.yrf"}, "blue", "Default"},
        {"then the first by name without regard to case",
         {"Colorful.yrf", "black.yrf", "a.txt"},
         "blue",
         "black"},
        {"subfolders are not considered", {"Colorful.yrf", "Aqua/", "Aqua.yrf/"}, "", "Colorful"},
        {"a parent path falls back", {"Default.yrf", "x.yrf"}, "../x", "Default"},
        {"an absolute path falls back", {"Default.yrf"}, "/etc/x", "Default"},
        {"a dot falls back", {"Default.yrf"}, "..", "Default"},
    };
    for (const Case& c : cases) {
        streamtest::TempFolder root;
        const std::string folder = root.Path("styles");
        std::filesystem::create_directories(folder);
        // A file beside the folder, which a hostile name would reach.
        streamtest::WriteFile(root.Path("x.yrf"), {1});
        for (const std::string& file : c.files) {
            // An entry ending in a slash becomes a folder, so "Aqua.yrf/" has a style file's name
            // but must not be chosen.
            if (file.back() == '/') {
                std::filesystem::create_directories(folder + "/" + file);
            } else {
                streamtest::WriteFile(folder + "/" + file, {1});
            }
        }
        YString name = YString::FromUtf8(c.setting);
        const YString path = YChooseStyleFile(YString::FromUtf8(folder), name);
        EXPECT_EQ(name.ToStdUtf8(), c.chosen) << c.name;
        EXPECT_EQ(path.ToStdUtf8(), folder + "/" + c.chosen + ".yrf") << c.name;
    }
}

TEST(StyleChoice, AFolderWithoutStylesSaysSo)
{
    streamtest::TempFolder root;
    const std::string folder = root.Path("styles");
    std::filesystem::create_directories(folder + "/sub");
    streamtest::WriteFile(folder + "/sub/Default.yrf", {1});
    streamtest::WriteFile(folder + "/notes.txt", {1});
    // One path exists with its style file a level too deep, the other does not exist; both give
    // the same message.
    for (const std::string& path : {folder, root.Path("missing")}) {
        YString name("Default");
        EXPECT_EQ(styletest::FailureMessage([&] { YChooseStyleFile(YString::FromUtf8(path), name); }),
                  StylesTexts::NoStylesAvailable)
            << path;
    }
}

} // namespace
