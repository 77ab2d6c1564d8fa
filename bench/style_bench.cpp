// Loading and parsing a generated style of full size (every control block with all seven states,
// each image adjusted and tinted, 53 icons, 5 bitmaps, 14 cursors and the embedded font), beside
// libxml2 and our reader parsing the same index document alone; and the built-in default style, read
// from the program's own library. Goal: the whole parse under 100 ms.
// Y_BENCH_SMALL=1 takes the small test style.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSmall.h"
#include "StyleGen.h"
#include "io/YBuiltinResources.h"
#include "io/YMemoryStream.h"
#include "io/YResourceLibrary.h"
#include "styles/YTexturedStyle.h"
#include "xml/YXmlItem.h"

#ifdef Y_HAVE_LIBXML2
#include <libxml/parser.h>
#endif

namespace {

const std::vector<uint8_t>& StyleBytes()
{
    static const std::vector<uint8_t> bytes = [] {
        stylegen::Options options;
        options.allStates = !BenchSmall();
        return stylegen::MakeStyleFile(options);
    }();
    return bytes;
}

// The style file's index as the plain text of its definition.
const std::string& IndexDocument()
{
    static const std::string document = [] {
        YMemoryStream stream;
        stream.Attach(StyleBytes().data(), static_cast<int32_t>(StyleBytes().size()));
        YResourceLibrary library;
        library.LoadFromStream(stream);
        YMemoryStream text;
        library.GetIndexRoot().SaveToStream(text, false, "utf-8");
        return std::string(reinterpret_cast<const char*>(text.GetSharedBlock().GetData()),
                           static_cast<size_t>(text.GetSize()));
    }();
    return document;
}

void ParseStyle(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = StyleBytes();
    for (auto _ : state) {
        YTexturedStyle style;
        YMemoryStream stream;
        stream.Attach(bytes.data(), static_cast<int32_t>(bytes.size()));
        style.LoadResourceFile(stream);
        style.ParseDefinition(nullptr);
        benchmark::DoNotOptimize(style.button.image.states[0]->width);
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(ParseStyle)->Unit(benchmark::kMillisecond);

void ParseDefaultStyle(benchmark::State& state)
{
    YMemoryStream image;
    image.Attach(YBuiltinResourceImage, YBuiltinResourceImageSize);
    YResourceLibrary library;
    library.LoadFromMemory(image);
    for (auto _ : state) {
        YTexturedStyle style;
        style.LoadResourceFile(library.FindResource("ystyle").OpenContent());
        style.ParseDefinition(nullptr);
        benchmark::DoNotOptimize(style.button.image.states[0]->width);
    }
}
BENCHMARK(ParseDefaultStyle)->Unit(benchmark::kMillisecond);

void OurIndexReader(benchmark::State& state)
{
    const std::string& document = IndexDocument();
    for (auto _ : state) {
        YMemoryStream stream;
        stream.Attach(document.data(), static_cast<int32_t>(document.size()));
        YXmlItem root;
        root.LoadFromStream(stream);
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}
BENCHMARK(OurIndexReader)->Unit(benchmark::kMillisecond);

#ifdef Y_HAVE_LIBXML2
void Libxml2IndexReader(benchmark::State& state)
{
    const std::string& document = IndexDocument();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                      XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}
BENCHMARK(Libxml2IndexReader)->Unit(benchmark::kMillisecond);
#endif

} // namespace
