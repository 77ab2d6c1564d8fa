// Building a window of 1,000 elements through the control loader from a document already in
// memory (as a parsed tree, and from its bytes), beside libxml2 parsing the same bytes into its
// tree. Y_BENCH_SMALL=1 shrinks the document to about a hundred elements.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchSmall.h"
#include "controls/YControl.h"
#include "core/YGlobals.h"
#include "io/YMemoryStream.h"
#include "widgets/YXmlLoader.h"
#include "xml/YXmlItem.h"

#ifdef Y_HAVE_LIBXML2
#include <libxml/parser.h>
#endif

namespace {

// The window element and groups of nine: a container with its client layout, statics, buttons, a
// repeater, a wrapping text and a panel; 111 groups make 1,000 elements.
const std::string& Document()
{
    static const std::string document = [] {
        const int groups = BenchSmall() ? 11 : 111;
        std::string text =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<window id=\"generated\" layoutspace=\"4\">\n";
        for (int g = 0; g < groups; ++g) {
            const std::string n = std::to_string(g);
            text += "<container id=\"group" + n + "\"><vertical>";
            text += "<static text=\"Label " + n + "\"/>";
            text += "<button id=\"choice" + n + "\" text=\"Choice " + n +
                    "\" switchable=\"1\" switchedvalue=\"" + n + "\" showbackground=\"0\"/>";
            text += "<repeaterbutton text=\"+\"/>";
            text += "<multilinestatic text=\"A longer explanation that wraps at the width it gets\"/>";
            text += "<panel minclientsizey=\"4\"/>";
            text += "<static text=\"Value\" font=\"bold\"/>";
            text += "<button text=\"Apply\" modalvalue=\"ok\"/>";
            text += "</vertical></container>\n";
        }
        text += "</window>\n";
        return text;
    }();
    return document;
}

void Parse(YXmlItem& root)
{
    const std::string& document = Document();
    YMemoryStream stream;
    stream.Attach(document.data(), static_cast<int32_t>(document.size()));
    root.LoadFromStream(stream);
}

// The loader's registry is a start-up global: linking the start-up order builds it.
bool Started()
{
    return !YGlobals::StartupRecord().empty() && YControl::YXmlLoader::GetElementCount() > 0;
}

// Building and freeing the window's controls from the parsed tree.
void LoaderFromTree(benchmark::State& state)
{
    if (!Started()) {
        state.SkipWithError("the control loader was not started");
        return;
    }
    YXmlItem root;
    Parse(root);
    for (auto _ : state) {
        YControl window(nullptr, "window");
        window.LoadFromXml(root);
        benchmark::DoNotOptimize(window.GetChildren().size());
    }
    state.SetItemsProcessed(state.iterations() * (BenchSmall() ? 100 : 1000));
}
BENCHMARK(LoaderFromTree)->Unit(benchmark::kMicrosecond);

// The same from the document's bytes: our reader, then the loader.
void LoaderFromBytes(benchmark::State& state)
{
    if (!Started()) {
        state.SkipWithError("the control loader was not started");
        return;
    }
    for (auto _ : state) {
        YXmlItem root;
        Parse(root);
        YControl window(nullptr, "window");
        window.LoadFromXml(root);
        benchmark::DoNotOptimize(window.GetChildren().size());
    }
    state.SetItemsProcessed(state.iterations() * (BenchSmall() ? 100 : 1000));
}
BENCHMARK(LoaderFromBytes)->Unit(benchmark::kMicrosecond);

#ifdef Y_HAVE_LIBXML2
// The peer: libxml2 parsing the same bytes into its tree and freeing it.
void Libxml2Parse(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state) {
        xmlDocPtr parsed =
            xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr, 0);
        benchmark::DoNotOptimize(parsed);
        xmlFreeDoc(parsed);
    }
    state.SetItemsProcessed(state.iterations() * (BenchSmall() ? 100 : 1000));
}
BENCHMARK(Libxml2Parse)->Unit(benchmark::kMicrosecond);
#endif

} // namespace
