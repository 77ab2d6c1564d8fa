// The block allocator of loaded documents: loading takes few heap blocks per element, loaded
// items behave as items made one by one wherever they go, and freed blocks are kept up to a cap.
#include "xml/YXmlArena.h"

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "XmlTestSupport.h"
#include "core/YRandom.h"
#include "xml/YXmlItem.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define Y_COUNTS_ALLOCATIONS 1
#include <sanitizer/allocator_interface.h>
#endif
#endif

namespace {

using namespace xmltest;

#ifdef Y_COUNTS_ALLOCATIONS
// Heap blocks handed out on this thread while counting.
thread_local bool Counting = false;
thread_local int64_t Allocations = 0;

void CountAllocation(const volatile void*, size_t)
{
    if (Counting)
        ++Allocations;
}

void IgnoreFree(const volatile void*) {}

int64_t AllocationsOf(const std::function<void()>& work)
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(CountAllocation, IgnoreFree) != 0;
    EXPECT_TRUE(installed);
    Allocations = 0;
    Counting = true;
    work();
    Counting = false;
    return Allocations;
}
#endif

// Elements with four attributes of values that differ, a text on every third.
std::string Points(int count)
{
    std::string text = "<preset>\n";
    for (int i = 0; i < count; ++i) {
        text += "\t<point id=\"" + std::to_string(i) + "\" x=\"" + std::to_string(i * 3) + "\" y=\"" +
                std::to_string(i * 7) + "\" label=\"p &amp; " + std::to_string(i) + "\">\n";
        if (i % 3 == 0)
            text += "\t\t<note>a note " + std::to_string(i) + "</note>\n";
        text += "\t</point>\n";
    }
    return text + "</preset>\n";
}

TEST(YXmlArena, LoadingTakesFewHeapBlocksPerElement)
{
#ifndef Y_COUNTS_ALLOCATIONS
    GTEST_SKIP() << "heap blocks are counted through the address sanitizer's hooks";
#else
    // Per point: the four values and the attribute list are strings and a list of their own;
    // items, attribute records and lines come from the document's blocks.
    constexpr int Count = 3000;
    const std::string markup = Points(Count);
    YMemoryStream stream;
    Load(stream, markup);
    YXmlItem root;
    const int64_t blocks = AllocationsOf([&] { root.LoadFromStream(stream); });
    ASSERT_EQ(root.GetSubItemCount(), Count);
    EXPECT_LT(blocks, 8 * Count) << blocks << " heap blocks for " << Count << " points";
#endif
}

TEST(YXmlArena, LoadedItemsBehaveAsItemsMadeOneByOne)
{
    const std::string markup = "<r a=\"1\" b=\"2\"><p x=\"1\"><q/>text</p><p x=\"2\"/><s y=\"3\"/></r>";
    auto loaded = std::make_unique<YXmlItem>();
    Parse(*loaded, markup);

    // Items and attributes of the document deleted one by one, and replaced by heap ones.
    loaded->GetSubItem(0)->GetSubItem(0)->Delete();
    loaded->RemoveAttribute("a");
    loaded->SetAttribute("c", "3");
    loaded->GetOrAddSubItem("t")->SetAttribute("z", "9");
    loaded->DeleteSubItems("s");
    EXPECT_EQ(Dump(*loaded), "r[b=2,c=3](p[x=1]\"text\",p[x=2],t[z=9])");

    // Copies made from it outlive it, also copies between its own items.
    YXmlItem copy;
    copy = *loaded;
    *loaded->GetSubItem(1) = *loaded->GetSubItem(0);

    // A loaded document becomes a sub-item of another tree and goes with that tree.
    YXmlItem other;
    Parse(other, "<o><m k=\"v\"/></o>");
    YXmlItem* moved = other.AddSubItem(loaded.release());
    EXPECT_EQ(moved->GetParent(), &other);
    EXPECT_EQ(Dump(other), "o(m[k=v],r[b=2,c=3](p[x=1]\"text\",p[x=1]\"text\",t[z=9]))");

    // Reloading the item that owns the blocks, and loading into one of its own sub-items.
    YMemoryStream empty;
    EXPECT_FALSE(other.GetSubItem(0)->LoadFromStream(empty));
    EXPECT_EQ(Dump(*other.GetSubItem(0)), "m");
    Parse(*other.GetSubItem(1)->GetSubItem(0), "<n v=\"w\"><u/></n>");
    EXPECT_EQ(Dump(*other.GetSubItem(1)->GetSubItem(0)), "n[v=w](u)");
    Parse(other, "<again/>");
    EXPECT_EQ(Dump(other), "again");
    EXPECT_EQ(Dump(copy), "r[b=2,c=3](p[x=1]\"text\",p[x=2],t[z=9])");
}

TEST(YXmlArena, MergedItemsOutliveTheOtherDocument)
{
    for (uint32_t seed = 1; seed < 200; seed += 7) {
        YXmlItem mine;
        Parse(mine, "<a><b x=\"1\"/><c/></a>");
        std::string merged;
        {
            YXmlItem other;
            Parse(other, "<a y=\"2\">t<b x=\"3\"><d/></b><e z=\"4\"><f/></e></a>");
            YRandomState.Set(seed);
            mine.MergeRandomly(other, true);
            merged = Dump(mine);
        }
        EXPECT_EQ(Dump(mine), merged) << "seed " << seed;
    }
}

TEST(YXmlArena, FreedBlocksAreKeptUpToTheCap)
{
    {
        YXmlArena arena;
        // More standard blocks than the cap, each filled by one record.
        for (int32_t i = 0; i < YXmlArena::RetainedBlocks + 10; ++i)
            arena.Allocate(YXmlArena::BlockSize / 2 + 1);
    }
    EXPECT_EQ(YXmlArena::GetRetainedBlockCount(), YXmlArena::RetainedBlocks);
    {
        // A new arena takes its blocks from those kept.
        YXmlArena arena;
        for (int32_t i = 0; i < 3; ++i)
            arena.Allocate(YXmlArena::BlockSize / 2 + 1);
        EXPECT_EQ(YXmlArena::GetRetainedBlockCount(), YXmlArena::RetainedBlocks - 2);
    }
}

// Documents loaded on some threads and freed on others share the pool of freed blocks.
TEST(YXmlArenaThreads, DocumentsMoveBetweenThreads)
{
    constexpr int Threads = 4;
    constexpr int Rounds = 6;
    const std::string markup = Points(800);
    std::vector<std::unique_ptr<YXmlItem>> loaded(Threads * Rounds);
    std::vector<std::thread> loaders;
    for (int t = 0; t < Threads; ++t) {
        loaders.emplace_back([&, t] {
            for (int r = 0; r < Rounds; ++r) {
                auto item = std::make_unique<YXmlItem>();
                Parse(*item, markup);
                loaded[static_cast<size_t>(t * Rounds + r)] = std::move(item);
            }
        });
    }
    for (std::thread& loader : loaders)
        loader.join();
    const std::string expected = Dump(*loaded[0]);
    std::vector<std::thread> freers;
    for (int t = 0; t < Threads; ++t) {
        freers.emplace_back([&, t] {
            // Each frees the documents another thread loaded, after checking them.
            for (int r = 0; r < Rounds; ++r) {
                auto& item = loaded[static_cast<size_t>(((t + 1) % Threads) * Rounds + r)];
                EXPECT_EQ(Dump(*item), expected);
                item.reset();
                YXmlItem again;
                Parse(again, markup);
                EXPECT_EQ(again.GetSubItemCount(), 800);
            }
        });
    }
    for (std::thread& freer : freers)
        freer.join();
}

} // namespace
