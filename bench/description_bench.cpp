// Reading and analysing one description file in memory, as every template's
// conversion does first: decoding, parsing, the general properties text and
// the map of bookmark sections.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "bench_registration.h"
#include "description/description_analysis.h"
#include "description/description_file.h"

namespace rendalix::bench {

namespace {

void AnalyseDescriptionBytes(benchmark::State& state, std::size_t bookmarks) {
    const std::string bytes =
        DescriptionText("report.rtf", false, bookmarks, {"logo.bmp", "header.gif", "footer.txt"});
    description::BookmarkSectionMap map;
    description::GeneralPropertiesText generalProperties;
    for (auto _ : state) {
        const description::DescriptionFile file = description::DescriptionFile::FromBytes(bytes);
        description::AnalyseDescription(map, file, generalProperties);
        description::AddBookmarkSections(map, file);
        benchmark::DoNotOptimize(map);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void Register(std::size_t bookmarks) {
    const std::string name = "AnalyseDescription/" + std::to_string(bookmarks) + "bookmarks";
    benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& s) {
        AnalyseDescriptionBytes(s, bookmarks);
    })->Unit(benchmark::kMicrosecond);
}

}  // namespace

void RegisterBenchmarks(Sizes sizes) {
    if (sizes == Sizes::Smoke) {
        Register(4);
        return;
    }
    // A template of the library case, and the description of the large one.
    Register(30);
    Register(2000);
}

}  // namespace rendalix::bench
