// The folder tree: opening a folder of 10,000 sub-folders (listing, icons and settings of every
// node, the first paint) beside `find DIR -mindepth 1 -maxdepth 1 -type d | sort -f`, which lists and
// sorts the same names; and restoring a saved state that opens ten levels and selects the deepest.
// Y_BENCH_SMALL=1 uses 300 folders.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchSmall.h"
#include "ChildProcess.h"
#include "TreeBenchWindow.h"
#include "lists/YDirectoryTree.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t Depth = 10;

int32_t FolderCount()
{
    return BenchSmall() ? 300 : 10000;
}

// A temporary folder holding "wide" (the many sub-folders) and "deep" (ten levels, three folders
// on each); removed at the end.
class Fixture
{
public:
    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "ydirbench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        for (int32_t i = 0; i < FolderCount(); ++i) {
            fs::create_directories(root / "wide" / ("folder " + std::to_string(i)));
        }
        fs::path level = root / "deep";
        for (int32_t d = 0; d < Depth; ++d) {
            for (const char* name : {"a", "b", "c"}) {
                fs::create_directories(level / (std::string(name) + std::to_string(d)));
            }
            level /= "b" + std::to_string(d);
        }
        deepest = level.string();
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
    std::string deepest;
};

Fixture& Folders()
{
    static Fixture fixture;
    return fixture;
}

// An offscreen window with one folder tree below the given root.
class TreeWindow : public TreeBenchWindow<YDirectoryTreeControl>
{
public:
    explicit TreeWindow(const std::string& rootPath)
        : TreeBenchWindow([&](YControl* parent) {
              return new YDirectoryTreeControl(parent, "tree", YString::FromUtf8(rootPath), false, true);
          })
    {
    }
};

void BM_DirectoryTreeOpenWideFolder(benchmark::State& state)
{
    const std::string wide = (Folders().root / "wide").string();
    TreeWindow window((Folders().root / "deep").string());
    for (auto _ : state) {
        window.tree->SetRootPath(YString::FromUtf8(wide), false);
        window.window->Invalidate();
        window.system->ProcessPendingMessages();
    }
    state.counters["folders"] = window.tree->GetRootItem()->children.GetCount();
}

void BM_FindAndSortWideFolder(benchmark::State& state)
{
    const std::string command =
        "find '" + (Folders().root / "wide").string() + "' -mindepth 1 -maxdepth 1 -type d | sort -f";
    int64_t lines = 0;
    for (auto _ : state) {
        lines = benchchild::CountOutputLines(command);
        if (lines < 0) {
            state.SkipWithError("find could not start");
            return;
        }
    }
    state.counters["folders"] = static_cast<double>(lines);
}

void BM_DirectoryTreeRestoreDeepState(benchmark::State& state)
{
    const YString deep = YString::FromUtf8((Folders().root / "deep").string());
    TreeWindow window((Folders().root / "deep").string());
    window.tree->SelectPath(YString::FromUtf8(Folders().deepest), false);
    YXmlItem saved("tree");
    window.tree->SaveState(saved);
    for (auto _ : state) {
        window.tree->SetRootPath(deep, false);
        window.tree->LoadState(saved);
        window.system->ProcessPendingMessages();
    }
    state.counters["depth"] =
        window.tree->GetSelectedItem() != nullptr ? window.tree->GetSelectedItem()->depth : -1;
}

BENCHMARK(BM_DirectoryTreeOpenWideFolder)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 5);
BENCHMARK(BM_FindAndSortWideFolder)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 5);
BENCHMARK(BM_DirectoryTreeRestoreDeepState)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 50);

} // namespace
