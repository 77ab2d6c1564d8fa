// Replays the malformed XML inputs kept under fixtures (fuzz findings among them): each load
// ends in a tree or a YException, and a tree can be written again.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"

namespace {

TEST(MalformedXml, EveryKeptInputEndsCleanly)
{
    const std::filesystem::path folder = std::filesystem::path(Y_FIXTURES_DIR) / "malformed" / "xml";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        const std::string name = entry.path().filename().string();
        YXmlItem item;
        try {
            item.LoadFromFile(YString::FromUtf8(entry.path().string()));
            YMemoryStream saved;
            item.SaveToStream(saved, false, "utf-8");
        } catch (const YException& error) {
            EXPECT_FALSE(error.GetMessage().IsEmpty()) << name;
        }
        ++replayed;
    }
    EXPECT_GT(replayed, 0);
}

} // namespace
