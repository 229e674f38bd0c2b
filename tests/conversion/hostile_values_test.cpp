// Whatever a description holds, a reader sees everything outside the filled
// bookmarks as before, each filled bookmark shows exactly its lines, and the
// check of the result against the same values finds nothing. Values drawn
// from a grammar of hostile pieces (control words and symbols, braces,
// marker groups, tags of every element, comments, references), inserted into
// the fuzz target's templates and the real documents, read back by the
// tests' own readers.
#include "document/hostile_values.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/round_trip_property.h"
#include "document/document_conversion.h"
#include "document/document_facts.h"
#include "document/new_form_reading.h"
#include "document/reader_view.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using document::DocumentKind;

constexpr int kCasesPerDocument = 150;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::string RandomBytes(std::mt19937& random) {
    std::string bytes(96, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Everything that is wrong with the conversion of one case.
std::vector<std::string> Faults(const fuzz::HostileCase& c) {
    const description::BookmarkSectionMap& map = c.sections.Map();
    document::DocumentFacts facts;
    const std::string result =
        document::ConvertDocument(c.document, c.kind, map, c.generalProperties, &facts).Joined();
    std::vector<std::string> faults =
        document::reader::ChangesOutsideBookmarks(c.document, c.kind, map, result);
    for (std::string& fault : document::reader::FilledBookmarksShowingOtherText(
             c.document, c.kind, map, facts.filled, result)) {
        faults.push_back(std::move(fault));
    }
    for (std::string& fault :
         RoundTripViolations(c.document, c.kind, map, c.generalProperties, result)) {
        faults.push_back(std::move(fault));
    }
    return faults;
}

void CheckCases(DocumentKind kind, const std::string& document,
                const std::vector<std::u16string>& names, const std::string& what,
                std::mt19937& random) {
    for (int i = 0; i < kCasesPerDocument; ++i) {
        const std::string input = RandomBytes(random);
        const fuzz::HostileCase c = names.empty()
                                        ? fuzz::HostileCaseFrom(kind, input)
                                        : fuzz::HostileCaseFor(kind, document, names, input);
        const std::vector<std::string> faults = Faults(c);
        ASSERT_EQ(faults, std::vector<std::string>{})
            << what << ", case " << i << ": general properties "
            << std::string(c.generalProperties.begin(), c.generalProperties.end());
    }
}

TEST(HostileValues, ReadersShowExactlyTheLinesAndNothingElseChangesInTheFuzzTemplates) {
    std::mt19937 random(20261218);
    for (const DocumentKind kind : {DocumentKind::Rtf, DocumentKind::Html}) {
        CheckCases(kind, {}, {}, kind == DocumentKind::Rtf ? "RTF" : "HTML", random);
    }
}

TEST(HostileValues, ReadersShowExactlyTheLinesAndNothingElseChangesInRealDocuments) {
    std::mt19937 random(1812);
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(RENDALIX_REAL_DOCUMENTS_FOLDER)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".rtf" && path.extension() != ".html") continue;
        const DocumentKind kind =
            path.extension() == ".rtf" ? DocumentKind::Rtf : DocumentKind::Html;
        const std::string document = ReadBytes(path);
        std::vector<std::u16string> names;
        for (const std::string& name : document::DocumentBookmarkNames(document, kind)) {
            names.emplace_back(name.begin(), name.end());
        }
        if (names.empty()) continue;
        CheckCases(kind, document, names, path.filename().string(), random);
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
}  // namespace rendalix::testing
