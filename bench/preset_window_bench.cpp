// Opening the preset window on a family of 1,000 envelope presets (Y_BENCH_SMALL=1: 100) and one
// more refresh of its list, each row building its preview anew; beside libxml2 parsing the same
// file, the floor that any reader pays. The goal is about 200 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "BenchSmall.h"
#include "audio/YEnvelopeGraph.h"
#include "core/YString.h"
#include "presets/YPresetWindow.h"
#include "support/BaseTestStyle.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindows.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

#include "Libxml2Peer.h"

namespace {

// A data folder of its own holding the envelope family's file, and the windows to open it in.
class EnvelopeFamily
{
public:
    // Sets up in a fixed order: folder, environment, windows, manager, and then the file. The
    // variables must be in place before the preset path is asked for, so that it is looked up
    // inside this folder.
    EnvelopeFamily()
    {
        const std::string base = std::filesystem::temp_directory_path().string() + "/ypresetwindowbench-" +
                                 std::to_string(static_cast<long>(getpid()));
        m_folder = base;
        std::filesystem::create_directories(m_folder);
        for (const char* variable : {"YSYSTEM_ROOT", "HOME", "XDG_DATA_HOME"})
            setenv(variable, m_folder.c_str(), 1);
        module.CreateWindows(std::make_unique<guitest::BaseTestStyle>(),
                             std::make_unique<YWindowSystemOffscreen>());

        // The same graph serves as the manager's target and, in the loop below, as the scratch
        // object from which each preset is written.
        manager.Attach(&graph, nullptr);
        m_path = manager.GetPresetFilePath().ToStdUtf8();
        YXmlItem document("yenvelopepresets");
        const int presets = BenchSmall() ? 100 : 1000;
        for (int i = 0; i < presets; ++i) {
            // Without this each preset would also hold the points of those before it.
            graph.envelope->points.Clear();
            for (int p = 0; p < 6; ++p) {
                auto* point = new YEnvelopePoint();
                point->X = p / 5.0;
                // Spreads the heights over 0 to 1: preset 0 gets 0, 0.7, 0.3, 1, 0.6, 0.2. Heights
                // repeat every 11 presets and types every 4, so an exact shape returns after 44.
                point->Y = ((i + p * 7) % 11) / 10.0;
                point->Type = (i + p) % 4;
                graph.envelope->points.Add(point);
            }
            // Writes the graph's current state into a new item of the document.
            graph.StorePreset(*document.AddSubItem(new YXmlItem("preset")));
        }
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        document.SaveToFile(YString::FromUtf8(m_path), false, "utf-8");
    }
    ~EnvelopeFamily()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would remove the same folder again and leave its manager attached to the other
    // object's graph.
    EnvelopeFamily(const EnvelopeFamily&) = delete;
    EnvelopeFamily& operator=(const EnvelopeFamily&) = delete;

    const std::string& Path() const { return m_path; }

    // Comes first so that it is destroyed last, after the graph and the manager.
    YWindowsModule module;
    YEnvelopeGraph graph;
    YPresetManagerT<YEnvelopeGraph> manager;

private:
    std::string m_folder;
    std::string m_path;
};

EnvelopeFamily& Family()
{
    static EnvelopeFamily family;
    return family;
}

void OpenAndActualise(benchmark::State& state)
{
    EnvelopeFamily& family = Family();
    int32_t rows = 0;
    for (auto _ : state) {
        // Built and destroyed within the iteration, so closing is timed along with opening and
        // refreshing.
        auto window =
            std::make_unique<YPresetManagerT<YEnvelopeGraph>::PresetWindow>(&family.manager, nullptr);
        window->Actualise();
        rows = window->GetPresetList()->GetItemCount();
    }
    // Checked once after the loop, on the last window's count. The numbers must match those in the
    // constructor; a list with missing rows would otherwise pass for a fast one.
    if (rows != (BenchSmall() ? 100 : 1000))
        state.SkipWithError("not every preset got a row");
}
BENCHMARK(OpenAndActualise)->Unit(benchmark::kMillisecond);

#ifdef Y_HAVE_LIBXML2
void Libxml2Parse(benchmark::State& state)
{
    ParseFileWithLibxml2(state, Family().Path());
}
BENCHMARK(Libxml2Parse)->Unit(benchmark::kMillisecond);
#endif

} // namespace
