// Parsing one generated document of several megabytes with our reader, with libxml2's and with
// pugixml's, on the same bytes: libxml2 is the peer, pugixml (UTF-8 kept as it is, parsed in
// place) the limit to watch. Y_BENCH_SMALL=1 shrinks the document. Then hostile documents of repeated
// attributes: a million in one element (4 MB, refused at the cap), and elements full to the cap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "BenchSmall.h"
#include "SteadyHeap.h"
#include "core/YException.h"
#include "core/YSettings.h"
#include "io/YMemoryStream.h"
#include "xml/YXmlItem.h"

#ifdef Y_HAVE_LIBXML2
#include <libxml/parser.h>
#endif
#ifdef Y_HAVE_PUGIXML
#include <pugixml.hpp>
#endif

namespace {

// A preset-like document: points with attributes, notes with text, a few entities.
const std::string& Document()
{
    static const std::string document = [] {
        const int points = BenchSmall() ? 500 : 40000;
        std::string text =
            "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset name=\"Generated\" version=\"2\">\n";
        for (int i = 0; i < points; ++i) {
            text += "\t<point id=\"" + std::to_string(i) + "\" x=\"" + std::to_string(i * 0.125) +
                    "\" y=\"-6.34380575592\" label=\"Point &amp; label " + std::to_string(i % 97) + "\">\n";
            if (i % 3 == 0)
                text +=
                    "\t\t<note>Some text for the note with &lt;markup&gt; and more words to wrap</note>\n";
            text += "\t</point>\n";
        }
        text += "</preset>\n";
        return text;
    }();
    return document;
}

void OurReader(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state) {
        YMemoryStream stream;
        stream.Attach(document.data(), static_cast<int32_t>(document.size()));
        YXmlItem root;
        root.LoadFromStream(stream);
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}
BENCHMARK(OurReader)->Unit(benchmark::kMillisecond);

// Elements of the given count, each with the given number of one repeated attribute.
std::string RepeatedAttributes(int elements, int attributes)
{
    std::string text = "<r>";
    for (int e = 0; e < elements; ++e) {
        text += "<a";
        for (int i = 0; i < attributes; ++i)
            text += " x=1";
        text += "/>";
    }
    return text + "</r>";
}

void LoadCatching(const std::string& document, benchmark::State& state)
{
    for (auto _ : state) {
        YMemoryStream stream;
        stream.Attach(document.data(), static_cast<int32_t>(document.size()));
        YXmlItem root;
        try {
            root.LoadFromStream(stream);
        } catch (const YException&) {
        }
        benchmark::DoNotOptimize(root.GetSubItemCount());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}

void OurReaderMillionAttributes(benchmark::State& state)
{
    static const std::string document = RepeatedAttributes(1, BenchSmall() ? 100000 : 1000000);
    LoadCatching(document, state);
}
BENCHMARK(OurReaderMillionAttributes)->Unit(benchmark::kMillisecond);

void OurReaderAttributesAtTheCap(benchmark::State& state)
{
    static const std::string document =
        RepeatedAttributes(BenchSmall() ? 20 : 200, YSettings::MaxXmlAttributes);
    LoadCatching(document, state);
}
BENCHMARK(OurReaderAttributesAtTheCap)->Unit(benchmark::kMillisecond);

#ifdef Y_HAVE_LIBXML2
void Libxml2Reader(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), nullptr, nullptr,
                                      XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}
BENCHMARK(Libxml2Reader)->Unit(benchmark::kMillisecond);
#endif

#ifdef Y_HAVE_PUGIXML
void PugixmlReader(benchmark::State& state)
{
    const std::string& document = Document();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(document.data(), document.size()))
            state.SkipWithError("pugixml could not read the document");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(document.size()));
}
BENCHMARK(PugixmlReader)->Unit(benchmark::kMillisecond);
#endif

} // namespace
