// Fuzzes the HTML anchor scanner against a plain scanner that follows the
// documented algorithm step by step.
//
// Input: one byte with the name's length, the name's bytes, then the
// document (a length beyond the input takes all that is left as the name).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/html_anchor_scanner.h"
#include "fuzz_support.h"

namespace {

using rendalix::fuzz::Check;
using rendalix::fuzz::Fail;
using rendalix::fuzz::Printable;

// Changes only the letters a to z or A to Z, whatever the locale; bytes from 0x80 up and the
// length stay as they are.
std::string WithAsciiCase(std::string_view text, bool upper) {
    std::string changed(text);
    for (char& c : changed) {
        if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return changed;
}

// The name Ab gives name="AB">. The document is searched for this text as it stands, so an anchor
// whose name is written there in lower case is not found.
std::string SearchTag(std::string_view name) {
    return "name=\"" + WithAsciiCase(name, true) + "\">";
}

struct Content {
    std::size_t start;
    std::size_t end;
    bool operator==(const Content&) const = default;
};

// Only the first occurrence of the tag counts: when no "<a" stands before it, a later well-formed
// anchor is not tried. In <a name="X">y</a> the tag is at 3, the walk back stops at the "a" at 1,
// and the content is 12..13.
std::optional<Content> PlainFind(std::string_view doc, std::string_view name) {
    if (doc.empty()) return std::nullopt;
    const std::string tag = SearchTag(name);
    const std::size_t h = doc.find(tag);
    if (h == std::string_view::npos || h == 0) return std::nullopt;
    std::size_t r = h;  // one past the byte looked at
    while (r > 0 && static_cast<unsigned char>(doc[r - 1]) <= 0x20) --r;
    if (r == 0) return std::nullopt;
    const std::size_t lastNonBlank = r - 1;
    // The first test keeps lastNonBlank - 1 from wrapping below zero. Only a lower-case "a" is
    // accepted, and blanks between it and the tag are allowed but not required.
    if (lastNonBlank < 1 || doc[lastNonBlank - 1] != '<' || doc[lastNonBlank] != 'a') {
        return std::nullopt;
    }
    // The search can start at h because the tag can't contain "</a>": its name is upper-cased. So
    // the end never comes before the start.
    const std::size_t closing = doc.find("</a>", h);
    return Content{h + tag.size(), closing == std::string_view::npos ? doc.size() : closing};
}

std::optional<Content> Find(std::string_view doc, std::string_view name) {
    std::size_t contentStart = 0;
    std::size_t contentEnd = 0;
    if (!rendalix::document::FindHtmlAnchor(doc, name, contentStart, contentEnd)) {
        return std::nullopt;
    }
    return Content{contentStart, contentEnd};
}

void CheckFind(std::string_view doc, std::string_view name) {
    const std::optional<Content> found = Find(doc, name);
    const std::optional<Content> plain = PlainFind(doc, name);
    const auto where = [&] {
        return " (name '" + Printable(name) + "', document '" + Printable(doc.substr(0, 200)) +
               "')";
    };
    // Once both agree on whether there is an anchor, a found result also means that plain holds a
    // value, which the last comparison relies on.
    if (found.has_value() != plain.has_value()) {
        Fail(std::string(found ? "found an anchor the plain scanner doesn't"
                               : "missed the anchor the plain scanner finds") +
             where());
    }
    if (!found) return;

    const auto [start, end] = *found;
    // Must come before the substr calls below, which throw when their offset is past the
    // document's end.
    if (!(start <= end && end <= doc.size())) {
        Fail("content " + std::to_string(start) + ".." + std::to_string(end) +
             " out of order or past the end" + where());
    }
    const std::string tag = SearchTag(name);
    // The size test comes first so that the subtraction can't wrap.
    Check(start >= tag.size() && doc.substr(start - tag.size(), tag.size()) == tag,
          "the content does not follow the search tag");
    Check(end == doc.size() || doc.substr(end, 4) == "</a>",
          "the content ends neither at \"</a>\" nor at the document's end");
    Check(doc.substr(start, end - start).find("</a>") == std::string_view::npos,
          "the content holds a \"</a>\"");
    if (!(*found == *plain)) {
        Fail("content " + std::to_string(start) + ".." + std::to_string(end) + " should be " +
             std::to_string(plain->start) + ".." + std::to_string(plain->end) + where());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const auto [name, doc] = rendalix::fuzz::SplitNameAndDocument(data, size);

    CheckFind(doc, name);
    // The name is upper-cased before the search: its letter case never matters.
    Check(Find(doc, WithAsciiCase(name, false)) == Find(doc, WithAsciiCase(name, true)),
          "the letter case of the name changes the result");
    return 0;
}
