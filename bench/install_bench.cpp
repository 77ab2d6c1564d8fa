// A whole installation through the install engine beside `tar -xjf` of the same files, both
// from bzip2-compressed data: about 200 MB in a few hundred files (Y_BENCH_SMALL=1: a few MB).
// The payload is packed by the packer once, before the measurements. The same payload as an
// update package: downloaded by the update manager from a server on 127.0.0.1 beside curl on the
// same URL, and installed by the update manager into an installation's folder beside the same
// `tar -xjf`. Then packing beside `tar -cjf`: the processor time of `ypack dat` and of tar with
// its compressor over one tree of about 100 MB in 8,000 files (Y_BENCH_SMALL=1: 200 files), and
// extracting that tree with `ypack extract` beside `tar -xjf`, on the clock.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../tests/support/LoopbackHttpServer.h"
#include "BenchSmall.h"
#include "ChildProcess.h"
#include "installer/YInstallEngine.h"
#include "installer_ui/InstallerUiTexts.h"
#include "installer_ui/YUpdateInstallerWindow.h"
#include "io/YBuiltinResources.h"
#include "io/YFile.h"
#include "io/YLargeResourceLibrary.h"
#include "io/YMemoryStream.h"
#include "io/YStdFileStream.h"
#include "styles/YStyle.h"
#include "windowing/YEventProcessor.h"
#include "windowing/YWindowSystemOffscreen.h"
#include "windowing/YWindowsModule.h"
#include "xml/YXmlItem.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char ch : text)
        quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
}

using benchchild::Run;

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

// A fresh folder below TMPDIR, removed with its content at the end.
class TemporaryFolder
{
public:
    explicit TemporaryFolder(const char* prefix)
    {
        const char* base = std::getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && *base == '/' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back(0);
        if (mkdtemp(buffer.data()) == nullptr)
            throw std::runtime_error("mkdtemp failed");
        m_path = buffer.data();
    }

    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder()
    {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// Files of program-like content in folders below "src", sizes varying around the mean as real
// payloads do, and "definition.xml", one group naming them all.
class SourceTree
{
public:
    SourceTree(const char* prefix, int fileCount, int folderCount, size_t meanSize)
        : m_temporary(prefix), m_folder(m_temporary.Path())
    {
        std::string definition = "<install name=\"Bench\"><files name=\"All\" enabled=\"1\">";
        for (int dir = 0; dir < folderCount; ++dir) {
            definition += "<dir name=\"d" + std::to_string(dir) + "\" op=\"create\">";
            for (int i = dir; i < fileCount; i += folderCount) {
                const std::string name = "f" + std::to_string(i) + ".bin";
                const fs::path path = fs::path(m_folder) / "src" / ("d" + std::to_string(dir)) / name;
                fs::create_directories(path.parent_path());
                const std::string content =
                    MakeFile(static_cast<uint32_t>(i), meanSize / 2 + (i * 7919u) % meanSize);
                std::ofstream(path, std::ios::binary) << content;
                m_bytes += content.size();
                definition += "<file name=\"" + name + "\" op=\"create\"/>";
            }
            definition += "</dir>";
        }
        definition += "</files></install>";
        std::ofstream(m_folder + "/definition.xml") << definition;
    }

    const std::string& Folder() const { return m_folder; }
    uint64_t Bytes() const { return m_bytes; }

private:
    TemporaryFolder m_temporary;
    std::string m_folder;
    uint64_t m_bytes = 0;
};

// The packer's command that writes "out/setup.dat" of a tree.
std::string PackCommand(const SourceTree& tree)
{
#ifndef Y_YPACK_PATH
    (void)tree;
    throw std::runtime_error("the build does not name the packer");
#else
    return Quote(Y_YPACK_PATH) + " dat --unsigned " + Quote(tree.Folder() + "/definition.xml") + " " +
           Quote(tree.Folder() + "/src") + " " + Quote(tree.Folder() + "/out") + " >/dev/null";
#endif
}

// The files, the packed container and the tar archive of the same files, made once.
class InstallData : public SourceTree
{
public:
    InstallData()
        : SourceTree("yinstall", BenchSmall() ? 12 : 300, 10, BenchSmall() ? (256u << 10) : (680u << 10))
    {
        Run(PackCommand(*this));
        Run("tar -cjf " + Quote(Folder() + "/payload.tar.bz2") + " -C " + Quote(Folder() + "/src") + " .");
    }
};

SourceTree& Data()
{
    static InstallData data;
    return data;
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
    SourceTree& data = Data();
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
    SourceTree& data = Data();
    for (auto _ : state) {
        state.PauseTiming();
        const std::string target = FreshTarget("extracted");
        state.ResumeTiming();
        Run("tar -xjf " + Quote(data.Folder() + "/payload.tar.bz2") + " -C " + Quote(target));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * data.Bytes()));
}

BENCHMARK(InstallEngine)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 3)->UseRealTime();
BENCHMARK(TarExtract)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 3)->UseRealTime();

// The payload as the one update that a server on 127.0.0.1 offers, an installation whose single
// file group is the "updated" folder, and the update manager's window on an offscreen display
// with the index already asked for, as the list mode has it before the processing starts. Each
// benchmark makes its own: the windows must be gone before the program's exit begins.
class UpdateData
{
public:
    UpdateData()
    {
        SourceTree& data = Data();
        std::ifstream file(data.Folder() + "/out/setup.dat", std::ios::binary);
        m_package = std::make_shared<const std::string>(std::istreambuf_iterator<char>(file),
                                                        std::istreambuf_iterator<char>());
        const std::string size = std::to_string(m_package->size());
        const std::string index = "<index><update name=\"Bench\" size=\"" + size +
                                  "\" time=\"2014-01-01 00:00:00\" filename=\"bench.ypk\"/></index>";
        loopback::Reply package;
        package.bytes = "HTTP/1.0 200 OK\r\nContent-Length: " + size + "\r\n\r\n";
        package.body = m_package;
        loopback::Reply indexReply;
        indexReply.bytes =
            "HTTP/1.0 200 OK\r\nContent-Length: " + std::to_string(index.size()) + "\r\n\r\n" + index;
        m_server = std::make_unique<loopback::HttpServer>(
            [package, indexReply](size_t, const std::string& request) {
                return request.find("op=getupdate") != std::string::npos ? package : indexReply;
            },
            std::chrono::hours(1));

        // Unsigned updates: what is measured is the transfer and the installation.
        const std::string installation = data.Folder() + "/installation";
        fs::create_directories(installation);
        std::ofstream(installation + "/setup.state")
            << "<install name=\"Bench\" mainpath=\"" << installation << "\" updateaddress=\""
            << m_server->HostPort() << "\" time=\"2013-01-01 00:00:00\" unsignedupdates=\"1\">"
            << "<files enabled=\"1\" currentpath=\"" << data.Folder() << "/updated\"/></install>";
        m_previousFolder = YFile::GetCurrentDirectory();
        YFile::SetCurrentDirectory(YString::FromUtf8(installation));

        YRegisterBuiltinResources();
        YMemoryStream builtin;
        builtin.Attach(YGetBuiltinResourcesAddress(), YGetBuiltinResourcesSize());
        m_module.resources.LoadFromMemory(builtin);
        m_module.CreateWindows(nullptr, std::make_unique<YWindowSystemOffscreen>());
        m_window = std::make_unique<YUpdateInstallerWindow>(nullptr);
        m_window->RequestIndex();
        if (m_window->GetOfferedUpdates().size() != 1)
            throw std::runtime_error("the update is not offered");
    }
    ~UpdateData()
    {
        m_window.reset();
        m_module.DeleteWindows();
        YGlobalEventProcessor().Clear();
        YFile::SetCurrentDirectory(m_previousFolder);
    }
    UpdateData(const UpdateData&) = delete;
    UpdateData& operator=(const UpdateData&) = delete;

    // The package's body, as the update manager asks for it.
    void Download(YStream& output)
    {
        m_window->Download(YString::Concat(YString(InstallerUiTexts::UpdateQuery), YString("bench")), output,
                           m_window->GetFileBar(), static_cast<int64_t>(m_package->size()));
    }
    void Install(YStream& package)
    {
        m_window->InstallPackage(*m_window->GetOfferedUpdates().front(), package);
    }
    std::string Url() const { return m_server->Url("/?op=getupdate&updatename=bench"); }
    int64_t PackageBytes() const { return static_cast<int64_t>(m_package->size()); }

private:
    std::shared_ptr<const std::string> m_package;
    std::unique_ptr<loopback::HttpServer> m_server;
    YString m_previousFolder;
    YWindowsModule m_module;
    std::unique_ptr<YUpdateInstallerWindow> m_window;
};

void UpdateDownload(benchmark::State& state)
{
    UpdateData update;
    for (auto _ : state) {
        YMemoryStream package;
        update.Download(package);
        benchmark::DoNotOptimize(package.GetSize());
    }
    state.SetBytesProcessed(state.iterations() * update.PackageBytes());
}

void CurlDownload(benchmark::State& state)
{
    UpdateData update;
    for (auto _ : state)
        Run("curl -sf -o /dev/null " + Quote(update.Url()));
    state.SetBytesProcessed(state.iterations() * update.PackageBytes());
}

// The package as it lies in memory after its download, installed into an empty folder.
void UpdateInstall(benchmark::State& state)
{
    UpdateData update;
    YMemoryStream package;
    update.Download(package);
    for (auto _ : state) {
        state.PauseTiming();
        FreshTarget("updated");
        state.ResumeTiming();
        update.Install(package);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Data().Bytes()));
}

BENCHMARK(UpdateDownload)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 3)->UseRealTime();
BENCHMARK(CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 3)->UseRealTime();
BENCHMARK(UpdateInstall)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 2 : 3)->UseRealTime();

// Many small files, as a product's tree has them: 8,000 of about 12.5 KB in 40 folders.
SourceTree& Tree()
{
    static SourceTree tree("ypack", BenchSmall() ? 200 : 8000, 40, 12500);
    return tree;
}

// Each round's time is the processor time of the command and its children.
void MeasureChild(benchmark::State& state, const std::string& command)
{
    for (auto _ : state)
        state.SetIterationTime(benchchild::RunMeasured(command));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Tree().Bytes()));
}

void PackerPack(benchmark::State& state)
{
    MeasureChild(state, PackCommand(Tree()));
}

void TarCreate(benchmark::State& state)
{
    SourceTree& tree = Tree();
    MeasureChild(state, "tar -cjf " + Quote(tree.Folder() + "/tree.tar.bz2") + " -C " +
                            Quote(tree.Folder() + "/src") + " .");
}

BENCHMARK(PackerPack)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseManualTime();
BENCHMARK(TarCreate)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseManualTime();

// The many small files packed by the packer and by tar, made once.
SourceTree& PackedTree()
{
    static const bool packed = [] {
        Run(PackCommand(Tree()));
        Run("tar -cjf " + Quote(Tree().Folder() + "/tree.tar.bz2") + " -C " +
            Quote(Tree().Folder() + "/src") + " .");
        return true;
    }();
    (void)packed;
    return Tree();
}

// Each round extracts into a fresh, empty folder; its time is the time on the clock, which is what
// the syncs cost.
void MeasureExtraction(benchmark::State& state, const std::string& commandBefore,
                       const std::string& commandAfter)
{
    SourceTree& tree = PackedTree();
    const std::string target = tree.Folder() + "/extracted";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        fs::create_directories(target);
        state.ResumeTiming();
        Run(commandBefore + Quote(target) + commandAfter);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.Bytes()));
}

// `ypack extract` of the many small files beside `tar -xjf` of the same files.
void PackerExtract(benchmark::State& state)
{
#ifdef Y_YPACK_PATH
    MeasureExtraction(state,
                      Quote(Y_YPACK_PATH) + " extract " + Quote(Tree().Folder() + "/out/setup.dat") + " ",
                      " >/dev/null");
#else
    state.SkipWithError("the build does not name the packer");
#endif
}

void TarExtractTree(benchmark::State& state)
{
    MeasureExtraction(state, "tar -xjf " + Quote(Tree().Folder() + "/tree.tar.bz2") + " -C ", "");
}

BENCHMARK(PackerExtract)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseRealTime();
BENCHMARK(TarExtractTree)->Unit(benchmark::kMillisecond)->Iterations(BenchSmall() ? 1 : 3)->UseRealTime();

} // namespace
