// A whole installation through the install engine beside `tar -xjf` of the same files, both
// from bzip2-compressed data: about 200 MB in a few hundred files (Y_BENCH_SMALL=1: a few MB).
// The payload is packed by the packer once, before the measurements.
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer/YInstallEngine.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YStdFileStream.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;

bool Small()
{
    const char* value = std::getenv("Y_BENCH_SMALL");
    return value != nullptr && std::strcmp(value, "1") == 0;
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

void Run(const std::string& command)
{
    const int status = std::system(command.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error("failed: " + command);
}

// Program-like content: words from a small vocabulary between runs of noise, so that bzip2
// has real work on both sides.
std::string MakeFile(uint32_t seed, size_t size)
{
    static const char* const words[] = {"install ", "payload ", "folder ",  "preset ", "value ",
                                        "engine ",  "stream ",  "control ", "window ", "signal "};
    std::string data;
    data.reserve(size + 64);
    uint32_t state = seed * 2654435761u + 1;
    while (data.size() < size) {
        state = state * 214013u + 2531011u;
        if ((state >> 16) % 8 == 0) {
            for (int i = 0; i < 256; ++i) {
                state = state * 214013u + 2531011u;
                data.push_back(static_cast<char>(state >> 16));
            }
        } else {
            data += words[(state >> 16) % 10];
        }
    }
    data.resize(size);
    return data;
}

// The files, the packed container and the tar archive of the same files, made once.
class Fixture
{
public:
    Fixture()
    {
#ifndef Y_YPACK_PATH
        throw std::runtime_error("the build does not name the packer");
#else
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/yinstall-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_folder = buffer.data();
        const int fileCount = Small() ? 12 : 300;
        const size_t fileSize = Small() ? (256u << 10) : (680u << 10);
        std::string definition = "<install name=\"Bench\"><files name=\"All\" enabled=\"1\">";
        for (int dir = 0; dir < 10; ++dir) {
            definition += "<dir name=\"d" + std::to_string(dir) + "\" op=\"create\">";
            for (int i = dir; i < fileCount; i += 10) {
                const std::string name = "f" + std::to_string(i) + ".bin";
                const fs::path path = fs::path(m_folder) / "src" / ("d" + std::to_string(dir)) / name;
                fs::create_directories(path.parent_path());
                // Sizes vary around the mean, as real payloads do.
                const std::string content =
                    MakeFile(static_cast<uint32_t>(i), fileSize / 2 + (i * 7919u) % fileSize);
                std::ofstream(path, std::ios::binary) << content;
                m_bytes += content.size();
                definition += "<file name=\"" + name + "\" op=\"create\"/>";
            }
            definition += "</dir>";
        }
        definition += "</files></install>";
        std::ofstream(m_folder + "/definition.xml") << definition;
        Run(Quote(Y_YPACK_PATH) + " dat " + Quote(m_folder + "/definition.xml") + " " +
            Quote(m_folder + "/src") + " " + Quote(m_folder + "/out") + " >/dev/null");
        Run("tar -cjf " + Quote(m_folder + "/payload.tar.bz2") + " -C " + Quote(m_folder + "/src") + " .");
#endif
    }

    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    const std::string& Folder() const
    {
        return m_folder;
    }
    uint64_t Bytes() const
    {
        return m_bytes;
    }

private:
    std::string m_folder;
    uint64_t m_bytes = 0;
};

Fixture& Data()
{
    static Fixture fixture;
    return fixture;
}

// A fresh, empty target folder before each round.
std::string FreshTarget(const std::string& name)
{
    const std::string target = Data().Folder() + "/" + name;
    fs::remove_all(target);
    fs::create_directories(target);
    return target;
}

void InstallEngine(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = FreshTarget("installed");
        YLargeResourceLibrary library;
        library.GetOwnFileStream().Open(YString::FromUtf8(data.Folder() + "/out/setup.dat"),
                                        YStdFileStream::OpenRead);
        library.Open(library.GetOwnFileStream());
        library.GetIndexRoot().FindSubItem("files")->SetAttribute("currentpath", YString::FromUtf8(target));
        state.ResumeTiming();
        YInstallEngine engine;
        engine.ProcessFiles(library.GetIndexRoot(), &library, nullptr, nullptr, nullptr, nullptr, false);
        benchmark::DoNotOptimize(engine.GetDoneBytes());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Bytes()));
}

void TarExtract(benchmark::State& state)
{
    Fixture& data = Data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = FreshTarget("extracted");
        state.ResumeTiming();
        Run("tar -xjf " + Quote(data.Folder() + "/payload.tar.bz2") + " -C " + Quote(target));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Bytes()));
}

BENCHMARK(InstallEngine)->Unit(benchmark::kMillisecond)->Iterations(Small() ? 2 : 3)->UseRealTime();
BENCHMARK(TarExtract)->Unit(benchmark::kMillisecond)->Iterations(Small() ? 2 : 3)->UseRealTime();

} // namespace
