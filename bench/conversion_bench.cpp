// Converting one document in memory: the conversion as the program does it,
// and the plain method it replaced (every entry rescanning the document), on
// sizes where the plain method still ends in reasonable time.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>
#include <vector>

#include "bench_documents.h"
#include "bench_registration.h"
#include "document/document_conversion.h"
#include "document/reference_conversion.h"

namespace rendalix::bench {

namespace {

using document::DocumentKind;

struct Case {
    DocumentKind kind;
    std::size_t bytes;
    std::size_t bookmarks;
};

// The same number of lines that DescriptionText writes for a bookmark.
constexpr std::size_t kLinesPerSection = 4;

// Runs either conversion through the same loop on the same input, so that their times can be
// compared. Document and map are built before the loop and are not timed.
template <typename Convert>
void ConvertDocument(benchmark::State& state, const Case& c, Convert convert) {
    const std::string document = c.kind == DocumentKind::Rtf ? RtfDocument(c.bytes, c.bookmarks)
                                                             : HtmlDocument(c.bytes, c.bookmarks);
    // Must outlive the loop, because the map refers to the storage held here.
    const testing::OwnedSections sections = SectionMap(c.bookmarks, kLinesPerSection);
    const description::BookmarkSectionMap& map = sections.Map();
    const std::u16string general = u"[ReportType=PolishRTF;TemplateRTF=report.rtf;]";
    for (auto _ : state) {
        // Copying up to 40 MB would otherwise count as conversion time.
        state.PauseTiming();
        std::string copy = document;  // the conversion takes the document over
        state.ResumeTiming();
        benchmark::DoNotOptimize(convert(std::move(copy), c.kind, map, general));
    }
    // Counts the input's real size, which can differ from c.bytes, so the reported rate is
    // document bytes read per second.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * document.size()));
}

// For example "Rescanning/RTF/100000B/30bookmarks"; the size is the one asked for.
std::string Name(const char* method, const Case& c) {
    return std::string(method) + (c.kind == DocumentKind::Rtf ? "/RTF/" : "/HTML/") +
           std::to_string(c.bytes) + "B/" + std::to_string(c.bookmarks) + "bookmarks";
}

void RegisterConversion(const Case& c) {
    // The lambda runs after this function has returned, so it must hold its own copy of the case:
    // the callers pass temporaries.
    benchmark::RegisterBenchmark(Name("ConvertDocumentText", c).c_str(), [=](benchmark::State& s) {
        ConvertDocument(s, c, document::ConvertDocumentText);
    })->Unit(benchmark::kMillisecond);
}

void RegisterRescanning(const Case& c) {
    benchmark::RegisterBenchmark(Name("Rescanning", c).c_str(), [=](benchmark::State& s) {
        ConvertDocument(s, c, document::reference::ConvertDocumentText);
    })->Unit(benchmark::kMillisecond);
}

}  // namespace

void RegisterBenchmarks(Sizes sizes) {
    for (DocumentKind kind : {DocumentKind::Rtf, DocumentKind::Html}) {
        if (sizes == Sizes::Smoke) {
            RegisterConversion({kind, 4'000, 4});
            RegisterRescanning({kind, 4'000, 4});
            continue;
        }
        for (const Case& c : std::vector<Case>{{kind, 100'000, 30},
                                               {kind, 2'000'000, 200},
                                               {kind, 20'000'000, 2000},
                                               {kind, 40'000'000, 4000}}) {
            RegisterConversion(c);
        }
        // The plain method's work grows with bytes times entries: 200 scans of 2 MB read up to 400
        // MB, while 2000 scans of 20 MB would read up to 40 GB.
        RegisterRescanning({kind, 100'000, 30});
        RegisterRescanning({kind, 2'000'000, 200});
    }
}

}  // namespace rendalix::bench
