// The peer of the benchmarks that read a whole XML file: libxml2 parsing the same file.
#pragma once

#ifdef Y_HAVE_LIBXML2
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

inline void ParseFileWithLibxml2(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        xmlDocPtr document = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET);
        if (document == nullptr)
            state.SkipWithError("libxml2 could not read the file");
        benchmark::DoNotOptimize(document);
        xmlFreeDoc(document);
    }
}
#endif
