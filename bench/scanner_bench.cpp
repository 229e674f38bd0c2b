// The RTF and HTML scanners: one search for the last bookmark of a document,
// which reads the whole document.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "bench_registration.h"
#include "document/html_anchor_scanner.h"
#include "document/rtf_bookmark_scanner.h"

namespace rendalix::bench {

namespace {

struct DocumentSize {
    std::size_t bytes;
    std::size_t bookmarks;
};

// Find takes the document, the bookmark's name and two positions that it fills in. Both scanners
// fit this shape and so share the loop.
template <typename Find>
void SearchLastBookmark(benchmark::State& state, const std::string& document, std::size_t bookmarks,
                        Find find) {
    // Needs at least one bookmark: with 0 the subtraction would wrap round to a huge index.
    const std::string name = BookmarkName(bookmarks - 1);
    for (auto _ : state) {
        // Reset in each iteration, so that no search starts from the positions the one before left
        // behind.
        std::size_t start = 0;
        std::size_t end = 0;
        benchmark::DoNotOptimize(find(document, name, start, end));
        benchmark::DoNotOptimize(end);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

void Register(DocumentSize size) {
    const std::string suffix =
        "/" + std::to_string(size.bytes) + "B/" + std::to_string(size.bookmarks) + "bookmarks";
    benchmark::RegisterBenchmark(("FindRtfBookmark" + suffix).c_str(), [=](benchmark::State& s) {
        // Built when the benchmark runs, not when it is registered, so a case that is filtered out
        // never makes its 20 MB document. It stands before the timed loop.
        const std::string document = RtfDocument(size.bytes, size.bookmarks);
        SearchLastBookmark(s, document, size.bookmarks, document::FindRtfBookmark);
    })->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("FindHtmlAnchor" + suffix).c_str(), [=](benchmark::State& s) {
        const std::string document = HtmlDocument(size.bytes, size.bookmarks);
        SearchLastBookmark(s, document, size.bookmarks, document::FindHtmlAnchor);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterBenchmarks(Sizes sizes) {
    const std::vector<DocumentSize> full = {{100'000, 30}, {20'000'000, 2000}};
    const std::vector<DocumentSize> smoke = {{4'000, 4}};
    // Both lists are const vectors, so the choice refers to one of them without a copy, and both
    // outlive the loop.
    for (const DocumentSize& size : sizes == Sizes::Smoke ? smoke : full) Register(size);
}

}  // namespace rendalix::bench
