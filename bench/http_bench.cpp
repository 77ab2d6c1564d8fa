// Download throughput over loopback: YHTTPStream beside curl, both fetching the same URL from the
// same local server in one run. About 100 MB per download; Y_BENCH_SMALL=1 uses about 1 MB.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

#include "../tests/support/LoopbackHttpServer.h"
#include "BenchSmall.h"
#include "io/YHTTPStream.h"

extern char** environ;

namespace {

int64_t BodySize()
{
    return BenchSmall() ? 1000 * 1000 : 100 * 1000 * 1000;
}

// One server for the whole run, answering every request with the same body.
loopback::HttpServer& Server()
{
    // Built on the first call and shared by both benchmarks. Content-Length and the body's length
    // come from the same BodySize(), which BM_YHTTPStream also checks against.
    static loopback::HttpServer server(
        loopback::Always(
            {"HTTP/1.0 200 OK\nContent-Length: " + std::to_string(BodySize()) + "\n\n", BodySize()}),
        std::chrono::hours(1));
    return server;
}

void BM_YHTTPStream(benchmark::State& state)
{
    const YString url = YString::FromUtf8(Server().Url("/payload.bin"));
    // Allocated outside the loop, so only the transfer is timed.
    std::vector<char> buffer(64 * 1024);
    for (auto _ : state) {
        YHTTPStream http;
        http.SetBodyLimit(BodySize());
        http.OpenGetUrl(url);
        if (!http.Request(0)) {
            state.SkipWithError("request failed");
            return;
        }
        int64_t total = 0;
        for (;;) {
            const int32_t count = http.Read(buffer.data(), static_cast<int32_t>(buffer.size()));
            if (count > 0)
                total += count;
            // A read that doesn't fill the buffer ends the loop, including zero or a negative
            // count. A body of 1,000,000 bytes takes 15 full reads and a last one of 16,960.
            if (count < static_cast<int32_t>(buffer.size()))
                break;
        }
        // Catches a transfer that broke off, which the loop above leaves like a normal end.
        if (total != BodySize()) {
            state.SkipWithError("short body");
            return;
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * BodySize());
}
BENCHMARK(BM_YHTTPStream)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Curl(benchmark::State& state)
{
    const std::string url = Server().Url("/payload.bin");
    std::vector<std::string> arguments = {"curl", "-s", "-o", "/dev/null", url};
    std::vector<char*> argv;
    // The pointers lead into the strings of arguments, so that vector must stay unchanged while
    // argv is in use. The closing null marks the end of the list.
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    for (auto _ : state) {
        pid_t child = 0;
        // Reports failure through its return value. Starting the process is part of curl's
        // measured time.
        if (posix_spawnp(&child, "curl", nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("curl could not be started");
            return;
        }
        int status = 0;
        waitpid(child, &status, 0);
        // A child ended by a signal counts as failed too, not just a nonzero exit code.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * BodySize());
}
// The transfer runs in a child process, whose work this process's own processor time would not
// show, so the clock is used.
BENCHMARK(BM_Curl)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
