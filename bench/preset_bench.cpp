// Stepping to the next preset and mixing random presets read the whole preset file on every
// click: both on a file of 2,000 compressed presets (Y_BENCH_SMALL=1: 200), beside libxml2
// parsing the same file, the floor that any reader pays.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "core/YRandom.h"
#include "core/YString.h"
#include "presets/YPresetManager.h"
#include "xml/YXmlItem.h"

#include "Libxml2Peer.h"

namespace {

// A model that takes any preset.
class Model : public YObject
{
public:
    bool LoadPreset(YXmlItem& preset, void* /*context*/)
    {
        // Adds up the attributes over all loads, giving the benchmarks a value that depends on the
        // presets and can be kept from being optimised away.
        attributes += preset.GetAttributeCount();
        return true;
    }
    int64_t attributes = 0;
};

// The user data folder inside a temporary folder, holding one family's file of signal-generator
// sized presets, stored compressed as the manager leaves them.
class PresetFolder
{
public:
    PresetFolder()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/ypresetbench-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        // mkdtemp needs a writable, null-terminated string and replaces the six X characters in
        // place; the vector built from the string's characters has no terminator yet.
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_folder = buffer.data();
        // Set before the manager is asked for its path, so that lookups of these variables lead
        // into the temporary folder and not to the user's own data. The last argument, 1, replaces
        // values already set.
        setenv("YSYSTEM_ROOT", m_folder.c_str(), 1);
        setenv("HOME", m_folder.c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder + "/data").c_str(), 1);

        manager.typeWord = "YBench";
        manager.target = &model;
        m_path = manager.GetPresetFilePath().ToStdUtf8();
        YXmlItem document("YBenchpresets");
        const int presets = BenchSmall() ? 200 : 2000;
        for (int i = 0; i < presets; ++i) {
            YXmlItem* parent = &document;
            // Every fourth preset goes into a directory. Those indices are 3, 7, 11, 15, 19 and so
            // on, whose last digits repeat as 3, 7, 1, 5, 9, so five directories share 500 of the
            // 2,000 presets and the rest stay at the top level.
            if (i % 4 == 3)
                parent = document.GetOrAddSubItemByAttribute("Directory", "Name", YString::FromInt(i % 10));
            YXmlItem* preset = parent->AddSubItem(new YXmlItem("preset"));
            preset->SetAttribute("name", YString::Concat(YString("Preset "), YString::FromInt(i)));
            // Values differ by preset and attribute: p3 of preset 5 is 3.005.
            for (int a = 0; a < 24; ++a)
                preset->SetAttributeNumber(YString::Concat(YString("p"), YString::FromInt(a)), i * 0.001 + a);
            YXmlItem* envelope = preset->AddSubItem(new YXmlItem("Envelope"));
            for (int p = 0; p < 8; ++p) {
                YXmlItem* point = envelope->AddSubItem(new YXmlItem("Point"));
                point->SetAttributeNumber("x", p / 7.0);
                point->SetAttributeNumber("y", (i % 13) / 13.0);
            }
        }
        YCompressPresetItems(document);
        // The file's folder has to exist before the save, as the temporary folder starts out
        // empty.
        std::filesystem::create_directories(std::filesystem::path(m_path).parent_path());
        document.SaveToFile(YString::FromUtf8(m_path), false, "utf-8");
    }
    ~PresetFolder()
    {
        // The overload with an error code doesn't throw on a failed removal, which would end the
        // program if it escaped a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    // A copy would delete the same folder a second time, and its manager would still point to the
    // first object's model.
    PresetFolder(const PresetFolder&) = delete;
    PresetFolder& operator=(const PresetFolder&) = delete;

    const std::string& Path() const { return m_path; }

    // Declared before the manager, which keeps a pointer to it, so that it is destroyed after the
    // manager.
    Model model;
    YPresetManagerT<Model> manager;

private:
    std::string m_folder;
    std::string m_path;
};

// One folder serves all benchmarks here. It is filled on the first call, ahead of the timed loops,
// and removed at exit.
PresetFolder& Folder()
{
    static PresetFolder folder;
    return folder;
}

void LoadAdjacentPreset(benchmark::State& state)
{
    PresetFolder& folder = Folder();
    for (auto _ : state) {
        if (!folder.manager.LoadAdjacentPreset(nullptr, 1))
            state.SkipWithError("no preset loaded");
    }
    benchmark::DoNotOptimize(folder.model.attributes);
}
BENCHMARK(LoadAdjacentPreset)->Unit(benchmark::kMillisecond);

void Randomize(benchmark::State& state)
{
    PresetFolder& folder = Folder();
    // A fixed seed makes the random picks repeat from run to run, so timings can be compared.
    YRandomState.Set(1);
    for (auto _ : state) {
        if (folder.manager.Randomize() == 0)
            state.SkipWithError("nothing mixed");
    }
    benchmark::DoNotOptimize(folder.model.attributes);
}
BENCHMARK(Randomize)->Unit(benchmark::kMillisecond);

#ifdef Y_HAVE_LIBXML2
void Libxml2Parse(benchmark::State& state)
{
    ParseFileWithLibxml2(state, Folder().Path());
}
BENCHMARK(Libxml2Parse)->Unit(benchmark::kMillisecond);
#endif

} // namespace
