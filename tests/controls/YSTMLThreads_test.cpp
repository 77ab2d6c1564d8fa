// A rich-text document shared by copies of one content on several threads: each thread measures
// and draws with its own style and fonts, and every result is the one a single thread gets.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "STMLTestSupport.h"
#include "controls/YContent.h"

namespace {

// The row mixes an autosized, a percent and a free cell, so its layout depends on the width being
// measured.
constexpr const char* Markup =
    "<b>Title</b><justify>words that wrap over several lines of the page"
    "<tr cellspaces=2><td autosize=1>a</td><td width=30%>b c d</td><td>e f</td></tr>"
    "<li>item</li><hline><indicator value=0.5 width=40 height=6>";

TEST(STMLThreads, CopiesOfOneContentMeasureAndDrawAlike)
{
    // All editing happens inside the lambda. The result is const, so the threads start from a
    // finished document.
    const YContent shared = [] {
        YContent content = YContent::FromText(YString(), 0);
        content.Edit().SetSTML(YString(Markup));
        return content;
    }();
    int32_t expected[3] = {};
    {
        stmltest::STMLStyle style;
        stmltest::STMLCanvas canvas(style, 160, 120);
        for (int32_t w = 0; w < 3; ++w) {
            expected[w] = shared->GetDocument()->GetHeightForWidth(canvas.drawer, 100 + 30 * w, nullptr, 0);
        }
    }
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int index = 0; index < 4; ++index) {
        // The references point to locals of this test, which the joins below keep alive. The index
        // is copied because the loop goes on changing it.
        threads.emplace_back([&shared, &wrong, &expected, index] {
            stmltest::STMLStyle style;
            stmltest::STMLCanvas canvas(style, 160, 120);
            const YContent copy = shared;
            for (int round = 0; round < 40; ++round) {
                // Threads in the same round use different widths: round 0 measures at 100, 130,
                // 160 and 100.
                const int32_t w = (round + index) % 3;
                if (copy->GetDocument()->GetHeightForWidth(canvas.drawer, 100 + 30 * w, nullptr, 0) !=
                    expected[w]) {
                    wrong.fetch_add(1);
                }
                copy->Draw(copy, canvas.drawer, YRect{0, 0, 159, 119});
                if (round % 8 == 0) {
                    // Every eighth round a thread changes a private copy, which detaches its
                    // document while the others still read the shared one.
                    YContent own = copy;
                    own.Edit().textOpacity = 200;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(wrong.load(), 0);
}

} // namespace
