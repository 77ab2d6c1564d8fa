// The file list: reading a folder of 50,000 files with their icons (listing, an icon per file, the
// case-folding sort, under the window's write lock) beside `ls -1` of the same folder, which lists
// and sorts the same names. A second thread takes the read lock all along, so the longest it had to
// wait is the time the read kept the lock. Y_BENCH_SMALL=1 uses 500 files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "BenchSmall.h"
#include "ChildProcess.h"
#include "TreeBenchWindow.h"
#include "lists/YFileListBox.h"

namespace {

namespace fs = std::filesystem;

int32_t FileCount()
{
    return BenchSmall() ? 500 : 50000;
}

// A temporary folder of files with a few extensions, removed at the end.
class Fixture
{
public:
    Fixture()
    {
        std::string pattern = (fs::temp_directory_path() / "yfilelistbench-XXXXXX").string();
        root = mkdtemp(pattern.data());
        const char* const extensions[] = {".wav", ".aif", ".txt", ".png", ".xml"};
        for (int32_t i = 0; i < FileCount(); ++i) {
            std::ofstream(root / ("File " + std::to_string(i) + extensions[i % 5]));
        }
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    fs::path root;
};

Fixture& Files()
{
    static Fixture fixture;
    return fixture;
}

class ListWindow : public TreeBenchWindow<YFileListBox>
{
public:
    ListWindow()
        : TreeBenchWindow([](YControl* parent) { return new YFileListBox(parent, "files", false, true); })
    {
    }
};

// Takes and gives back the read lock until stopped; the longest wait for it, in milliseconds.
class LockWatcher
{
public:
    explicit LockWatcher(YERWLock* lock)
        : m_thread([this, lock] {
              while (!m_stop.load()) {
                  const auto start = std::chrono::steady_clock::now();
                  {
                      YERWLockGuard reading(lock, YERWLock::ModeRead);
                  }
                  const double waited =
                      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                          .count();
                  m_longest.store(std::max(m_longest.load(), waited));
                  std::this_thread::yield();
              }
          })
    {
    }
    ~LockWatcher() { Stop(); }
    double Stop()
    {
        m_stop.store(true);
        if (m_thread.joinable()) {
            m_thread.join();
        }
        return m_longest.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longest{0.0};
    std::thread m_thread;
};

void BM_FileListReadDirectoryWithIcons(benchmark::State& state)
{
    const YString folder = YString::FromUtf8(Files().root.string());
    ListWindow window;
    LockWatcher watcher(window.window->GetTreeLock());
    for (auto _ : state) {
        window.tree->ReadDirectory(folder, nullptr);
    }
    state.counters["files"] = window.tree->GetItemCount();
    state.counters["lock_held_ms"] = watcher.Stop();
}

void BM_ListFolderWithLs(benchmark::State& state)
{
    const std::string command = "ls -1 '" + Files().root.string() + "'";
    int64_t lines = 0;
    for (auto _ : state) {
        lines = benchchild::CountOutputLines(command);
        if (lines < 0) {
            state.SkipWithError("ls could not start");
            return;
        }
    }
    state.counters["files"] = static_cast<double>(lines);
}

BENCHMARK(BM_FileListReadDirectoryWithIcons)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3);
BENCHMARK(BM_ListFolderWithLs)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3);

} // namespace
