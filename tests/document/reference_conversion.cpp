/*
 * Fills bookmarks or anchors in a document and adds the general properties block, by plain
 * searching and editing of one string. ConvertDocumentText first runs FillBookmarksByRescanning,
 * which narrows each map key to bytes, finds its content range with the search for the document
 * kind and replaces that range with the bracketed lines. InsertGeneralProperties then places its
 * block in the already filled text. Offsets are valid only until the next edit, so each entry
 * searches anew. NarrowText turns both the lines and the properties into bytes.
 */
#include "document/reference_conversion.h"

#include <cstdint>

namespace rendalix::document::reference {

namespace {

bool IsRtfBlank(char c) {
    return c == ' ' || c == '\r' || c == '\n';
}

// Returns d.size() when only blanks remain, and p unchanged when it already lies at or past the
// end, so callers have to check the result before indexing.
std::size_t SkipRtfBlanks(std::string_view d, std::size_t p) {
    while (p < d.size() && IsRtfBlank(d[p])) ++p;
    return p;
}

// The length test has to come first: substr throws when p lies past the end. An empty `what`
// matches at any p up to d.size().
bool Has(std::string_view d, std::size_t p, std::string_view what) {
    return p + what.size() <= d.size() && d.substr(p, what.size()) == what;
}

// Steps 1 to 6 of matching a group at the "{" at i.
bool MatchGroup(std::string_view d, std::size_t i, std::string_view keyword, std::string_view name,
                std::size_t& after) {
    std::size_t p = SkipRtfBlanks(d, i + 1);
    if (p >= d.size() || !Has(d, p, "\\*")) return false;
    p = SkipRtfBlanks(d, p + 2);
    if (p >= d.size() || !Has(d, p, keyword)) return false;
    p = SkipRtfBlanks(d, p + keyword.size());
    // This compares only a prefix; the "}" required below is what rejects a longer name. Searching
    // "PIC" in a group named "PIC1" passes here and fails on the "1".
    if (p >= d.size() || !Has(d, p, name)) return false;
    p = SkipRtfBlanks(d, p + name.size());
    if (p >= d.size() || d[p] != '}') return false;
    if (p + 1 >= d.size()) return false;
    after = p + 1;
    return true;
}

}  // namespace

// contentStart is also an input, the offset where the search begins. Both offsets are written only
// on success.
bool FindRtfBookmark(std::string_view d, std::string_view name, std::size_t& contentStart,
                     std::size_t& contentEnd) {
    if (d.empty()) return false;
    for (std::size_t i = contentStart; i < d.size(); ++i) {
        std::size_t afterStart = 0;
        if (d[i] != '{' || !MatchGroup(d, i, "\\bkmkstart", name, afterStart)) continue;
        // Starting behind the start group ignores end groups that stand before it. When no end
        // group follows, the outer loop goes on, though later start groups can't succeed either.
        for (std::size_t j = afterStart; j < d.size(); ++j) {
            std::size_t afterEnd = 0;
            if (d[j] == '{' && MatchGroup(d, j, "\\bkmkend", name, afterEnd)) {
                contentStart = afterStart;
                contentEnd = j;
                return true;
            }
        }
    }
    return false;
}

// Only the first occurrence of the tag text is judged: if no "<a" stands before it, the search
// fails without trying the next one. The name "pic1" looks for name="PIC1">, and the document's
// bytes are compared as they are.
bool FindHtmlAnchor(std::string_view d, std::string_view name, std::size_t& contentStart,
                    std::size_t& contentEnd) {
    if (d.empty()) return false;
    std::string tag = "name=\"";
    for (char c : name) tag += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    tag += "\">";
    const std::size_t h = d.find(tag);
    if (h == std::string_view::npos || h == 0) return false;
    std::size_t r = h - 1;
    // The cast matters where char is signed: bytes from 0x80 up would be negative and count as
    // blanks.
    while (static_cast<unsigned char>(d[r]) <= 0x20) {
        if (r == 0) return false;
        --r;
    }
    // r < 1 is tested first so that d[r - 1] can't reach before the first byte.
    if (r < 1 || d[r - 1] != '<' || d[r] != 'a') return false;
    // Searching from h can't hit inside the tag itself, because an "a" in the name has been
    // upper-cased. The content's end therefore never lies before its start.
    const std::size_t closing = d.find("</a>", h);
    contentEnd = closing == std::string_view::npos ? d.size() : closing;
    contentStart = h + tag.size();
    return true;
}

std::string NarrowText(std::u16string_view text, DocumentKind kind) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t u = text[i];
        if (u >= 1 && u <= 0xFF) {
            out += static_cast<char>(u);
            continue;
        }
        // A high surrogate counts as half of a pair only with a low one right behind it; a lone
        // surrogate is written by its own number.
        const bool pair = u >= 0xD800 && u <= 0xDBFF && i + 1 < text.size() &&
                          text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF;
        if (u == 0) {
            out += '?';
        } else if (kind == DocumentKind::Rtf) {
            out += "\\u" + std::to_string(static_cast<std::int16_t>(u)) + "?";
        } else if (kind == DocumentKind::Html) {
            // For D83D DE00 this is 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as
            // &#128512;.
            const std::uint32_t point =
                pair ? 0x10000 + ((u - 0xD800u) << 10) + (text[i + 1] - 0xDC00u) : u;
            out += "&#" + std::to_string(point) + ";";
            if (pair) ++i;
        } else {
            out += '?';
            if (pair) ++i;
        }
    }
    return out;
}

// An empty name gives an empty string, not nullopt, so an empty key is still searched for.
std::optional<std::string> NarrowName(std::u16string_view name) {
    std::string out;
    for (char16_t u : name) {
        if (u < 1 || u > 0xFF) return std::nullopt;
        out += static_cast<char>(u);
    }
    return out;
}

// Lines "a" and "b" give "[a;b;]", and no lines at all give "[]".
std::string RawContent(const std::vector<std::u16string_view>& lines, DocumentKind kind) {
    std::u16string text = u"[";
    for (const std::u16string_view line : lines) {
        text += line;
        text += u';';
    }
    return NarrowText(text + u"]", kind);
}

void FillBookmarksByRescanning(std::string& document, DocumentKind kind,
                               const description::BookmarkSectionMap& map) {
    if (kind == DocumentKind::Other) return;
    // Each entry searches the text as the earlier entries left it, inserted lines included, so the
    // map's order can affect the result.
    for (const auto& [key, lines] : map) {
        const std::optional<std::string> name = NarrowName(key);
        if (!name) continue;
        // Has to be reset for every entry, since the RTF search starts from it.
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found = kind == DocumentKind::Rtf ? FindRtfBookmark(document, *name, start, end)
                                                     : FindHtmlAnchor(document, *name, start, end);
        if (!found) continue;
        // Only the content between the markers goes, so the bookmark or anchor itself stays in the
        // result.
        document.erase(start, end - start);
        document.insert(start, RawContent(lines, kind));
    }
}

void InsertGeneralProperties(std::string& document, DocumentKind kind,
                             std::u16string_view generalProperties) {
    const std::string text = NarrowText(generalProperties, kind);
    switch (kind) {
        case DocumentKind::Rtf: {
            const std::size_t lastBrace = document.rfind('}');
            document.insert(
                lastBrace == std::string::npos ? document.size() : lastBrace,
                "{\\*\\bkmkstart GENERAL_PROPERTIES}" + text + "{\\*\\bkmkend GENERAL_PROPERTIES}");
            return;
        }
        case DocumentKind::Html: {
            const std::size_t bodyEnd = document.find("</body>");
            document.insert(bodyEnd == std::string::npos ? document.size() : bodyEnd,
                            "<a name=\"GENERAL_PROPERTIES\">" + text + "</a>");
            return;
        }
        case DocumentKind::Other:
            document.insert(0, text);
            return;
    }
}

std::string ConvertDocumentText(std::string document, DocumentKind kind,
                                const description::BookmarkSectionMap& map,
                                std::u16string_view generalProperties) {
    // Filling comes first, so a map key GENERAL_PROPERTIES can only fill a bookmark the document
    // already had, not the block added below.
    FillBookmarksByRescanning(document, kind, map);
    InsertGeneralProperties(document, kind, generalProperties);
    return document;
}

}  // namespace rendalix::document::reference
