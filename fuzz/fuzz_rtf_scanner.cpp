// Fuzzes the RTF bookmark scanner against a plain, slow scanner that follows
// the documented algorithm step by step.
//
// Input: one byte with the name's length, the name's bytes, then the
// document (a length beyond the input takes all that is left as the name).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/rtf_bookmark_scanner.h"
#include "fuzz_support.h"

namespace {

using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::Printable;

constexpr std::string_view kStart = "\\bkmkstart";
constexpr std::string_view kEnd = "\\bkmkend";

// ---- The plain scanner -------------------------------------------------------

std::size_t PlainSkipBlanks(std::string_view doc, std::size_t p) {
    while (p < doc.size() && (doc[p] == ' ' || doc[p] == '\r' || doc[p] == '\n')) ++p;
    return p;
}

bool PlainBytesAt(std::string_view doc, std::size_t p, std::string_view expected) {
    return p <= doc.size() && doc.substr(p).starts_with(expected);
}

// The offset just after the group's "}", or nothing.
std::optional<std::size_t> PlainMatch(std::string_view doc, std::size_t i, std::string_view keyword,
                                      std::string_view name) {
    if (i >= doc.size() || doc[i] != '{') return std::nullopt;
    std::size_t p = PlainSkipBlanks(doc, i + 1);
    if (p >= doc.size() || !PlainBytesAt(doc, p, "\\*")) return std::nullopt;
    p = PlainSkipBlanks(doc, p + 2);
    if (p >= doc.size() || !PlainBytesAt(doc, p, keyword)) return std::nullopt;
    p = PlainSkipBlanks(doc, p + keyword.size());
    if (p >= doc.size() || !PlainBytesAt(doc, p, name)) return std::nullopt;
    p = PlainSkipBlanks(doc, p + name.size());
    if (p >= doc.size() || doc[p] != '}') return std::nullopt;
    if (p + 1 >= doc.size()) return std::nullopt;
    return p + 1;
}

struct Content {
    std::size_t start;
    std::size_t end;
    bool operator==(const Content&) const = default;
};

// Every start group from `from` on is tried, each with its own search for the
// first end group at or after its end, as the documented algorithm does. The
// end groups are listed once, so that many start groups stay cheap.
std::optional<Content> PlainFind(std::string_view doc, std::string_view name, std::size_t from) {
    if (doc.empty()) return std::nullopt;
    // Only a "{" can open a group.
    const auto nextBrace = [doc](std::size_t at) {
        return std::min(doc.find('{', at), doc.size());
    };
    std::vector<std::size_t> endGroups;
    for (std::size_t j = nextBrace(0); j < doc.size(); j = nextBrace(j + 1)) {
        if (PlainMatch(doc, j, kEnd, name)) endGroups.push_back(j);
    }
    for (std::size_t i = nextBrace(from); i < doc.size(); i = nextBrace(i + 1)) {
        const std::optional<std::size_t> afterStart = PlainMatch(doc, i, kStart, name);
        if (!afterStart) continue;
        const auto end = std::lower_bound(endGroups.begin(), endGroups.end(), *afterStart);
        if (end != endGroups.end()) return Content{*afterStart, *end};
    }
    return std::nullopt;
}

// ---- Checks ------------------------------------------------------------------

// Tried where a run of blanks may begin (and past the end), which keeps the
// check linear in the document's length.
void CheckSkipBlanks(std::string_view doc) {
    for (std::size_t p = 0; p <= doc.size() + 1; ++p) {
        const bool runStart = p == 0 || p > doc.size() || PlainSkipBlanks(doc, p - 1) == p - 1;
        if (!runStart) continue;
        Check(rendalix::document::SkipRtfBlanks(doc, p) == PlainSkipBlanks(doc, p),
              "SkipRtfBlanks differs from the plain skip");
    }
}

// Tried at every "{", at the first byte and just past the end.
void CheckMatchEverywhere(std::string_view doc, std::string_view name) {
    for (std::size_t i = 0; i <= doc.size(); ++i) {
        if (i != 0 && i != doc.size() && doc[i] != '{') continue;
        for (std::string_view keyword : {kStart, kEnd}) {
            std::size_t groupEnd = 0;
            const bool matched =
                rendalix::document::MatchBookmarkGroup(doc, i, keyword, name, groupEnd);
            const std::optional<std::size_t> plain = PlainMatch(doc, i, keyword, name);
            if (matched != plain.has_value() || (matched && groupEnd != *plain)) {
                Fail("MatchBookmarkGroup at " + std::to_string(i) + " for " + std::string(keyword) +
                     " '" + Printable(name) + "' gives " +
                     (matched ? "a match ending at " + std::to_string(groupEnd) : "no match"));
            }
        }
    }
}

void CheckFind(std::string_view doc, std::string_view name, std::size_t from) {
    std::size_t contentStart = from;
    std::size_t contentEnd = 0;
    const bool found = rendalix::document::FindRtfBookmark(doc, name, contentStart, contentEnd);
    const std::optional<Content> plain = PlainFind(doc, name, from);
    const auto where = [&] {
        return " (name '" + Printable(name) + "', from " + std::to_string(from) + ", document '" +
               Printable(doc.substr(0, 200)) + "')";
    };
    if (found != plain.has_value()) {
        Fail(std::string(found ? "found a bookmark the plain scanner doesn't"
                               : "missed the bookmark the plain scanner finds") +
             where());
    }
    if (!found) return;

    if (!(contentStart <= contentEnd && contentEnd <= doc.size())) {
        Fail("content " + std::to_string(contentStart) + ".." + std::to_string(contentEnd) +
             " out of order or past the end" + where());
    }
    Check(doc[contentEnd] == '{', "the content does not end at a \"{\"");
    std::size_t groupEnd = 0;
    Check(rendalix::document::MatchBookmarkGroup(doc, contentEnd, kEnd, name, groupEnd),
          "MatchBookmarkGroup rejects the end group that FindRtfBookmark reports");
    if (!(Content{contentStart, contentEnd} == *plain)) {
        Fail("content " + std::to_string(contentStart) + ".." + std::to_string(contentEnd) +
             " should be " + std::to_string(plain->start) + ".." + std::to_string(plain->end) +
             where());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto [name, doc] = rendalix::fuzz::SplitNameAndDocument(data, size);

    CheckSkipBlanks(doc);
    CheckMatchEverywhere(doc, name);
    CheckFind(doc, name, 0);
    // The search start is an input too: search again from the middle.
    CheckFind(doc, name, doc.size() / 2);
    return 0;
}
