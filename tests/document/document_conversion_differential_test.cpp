// The fast conversion against the plain one (every entry rescanning the whole
// document): random documents built from a few pieces so that names collide,
// bookmarks nest, overlap, repeat and stay unterminated, and section lines
// hold markers themselves.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "document/bookmark_filling.h"
#include "document/document_conversion.h"
#include "document/reference_conversion.h"

namespace rendalix::document {
namespace {

using description::BookmarkSectionMap;

#if defined(__SANITIZE_ADDRESS__)
constexpr int kRandomCases = 10000;
#else
constexpr int kRandomCases = 50000;
#endif

class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}

    std::size_t Below(std::size_t n) {
        return std::uniform_int_distribution<std::size_t>(0, n - 1)(engine_);
    }
    bool OneIn(std::size_t n) { return Below(n) == 0; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[Below(items.size())];
    }

  private:
    std::mt19937 engine_;
};

// Names that collide: case variants, trailing and inner blanks, quotes, the
// empty name; and, less often, names with the bytes that send an entry the
// slow way (braces, brackets).
const std::vector<std::string> kRtfNames = {"",   "A",     "a",  "B",   "AB",
                                            "A ", "A\r\n", " A", "A B", "\\A"};
const std::vector<std::string> kRtfSlowNames = {"A}", "{B"};
const std::vector<std::string> kHtmlNames = {"",   "A",   "a",   "B",  "Ab",
                                             "aB", "A B", "A\"", "A=", "A\t"};
const std::vector<std::string> kHtmlSlowNames = {"A>", "<A"};

const std::string& Name(Random& random, DocumentKind kind) {
    const bool slow = random.OneIn(20);
    if (kind == DocumentKind::Html) return random.Pick(slow ? kHtmlSlowNames : kHtmlNames);
    return random.Pick(slow ? kRtfSlowNames : kRtfNames);
}

// The blanks between the pieces of a group; a tab breaks the group.
std::string RtfBlanks(Random& random) {
    static const std::vector<std::string> blanks = {"",  "",  "",     "",    "",  "",
                                                    " ", " ", "\r\n", "\n ", "\t"};
    return random.Pick(blanks);
}

std::string RtfGroup(Random& random, std::string_view keyword, const std::string& name) {
    return "{" + RtfBlanks(random) + "\\*" + RtfBlanks(random) + std::string(keyword) +
           RtfBlanks(random) + name + RtfBlanks(random) + "}";
}

std::string RtfPiece(Random& random) {
    static const std::vector<std::string> filler = {"x",
                                                    "{",
                                                    "}",
                                                    "\\",
                                                    " ",
                                                    "\r\n",
                                                    "\xE9",
                                                    std::string(1, '\0'),
                                                    "{\\*\\bkmk",
                                                    "\\bkmkstart A}",
                                                    "{\\bkmkstart A}",
                                                    "{\\*\\bkmkend"};
    const std::string& name = Name(random, DocumentKind::Rtf);
    switch (random.Below(7)) {
        case 0:
        case 1:
        case 2:  // a whole bookmark
            return RtfGroup(random, "\\bkmkstart", name) + random.Pick(filler) +
                   RtfGroup(random, "\\bkmkend", name);
        case 3:
            return RtfGroup(random, "\\bkmkstart", name);
        case 4:
            return RtfGroup(random, "\\bkmkend", name);
        default:
            return random.Pick(filler);
    }
}

std::string HtmlBlanks(Random& random) {
    static const std::vector<std::string> blanks = {"", " ", " ", "\t", "\r\n", "\x01", "  "};
    return random.Pick(blanks);
}

std::string HtmlSearchTag(Random& random) {
    std::string name = Name(random, DocumentKind::Html);
    // Mostly written in upper case, as the search tag needs it.
    if (!random.OneIn(4)) {
        for (char& c : name) {
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return "name=\"" + name + "\">";
}

std::string HtmlPiece(Random& random) {
    static const std::vector<std::string> openings = {"<a", "<a",    "<a",   "<a",
                                                      "<A", "<meta", "<a x", ""};
    static const std::vector<std::string> filler = {"</a>", "</a>", "</A>", "</body>", "</BODY>",
                                                    "<",    ">",    "\"",   "=",       "a",
                                                    "x",    " ",    "\r\n", "name=\"", "\">"};
    switch (random.Below(7)) {
        case 0:
        case 1:
        case 2:  // a whole anchor
            return random.Pick(openings) + HtmlBlanks(random) + HtmlSearchTag(random) +
                   random.Pick(filler) + "</a>";
        case 3:
            return random.Pick(openings) + HtmlBlanks(random) + HtmlSearchTag(random);
        default:
            return random.Pick(filler);
    }
}

std::string Document(Random& random, DocumentKind kind) {
    std::string document;
    const std::size_t pieces = random.Below(24);
    for (std::size_t i = 0; i < pieces; ++i) {
        document += kind == DocumentKind::Html ? HtmlPiece(random) : RtfPiece(random);
    }
    return document;
}

std::u16string Wide(std::string_view bytes) {
    std::u16string wide;
    for (char byte : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(byte));
    return wide;
}

// A section line: mostly plain text, sometimes holding markers, braces or
// tags of its own.
std::u16string SectionLine(Random& random, DocumentKind kind) {
    static const std::vector<std::string> plain = {"v",   "Key=1", "Path=C:\\x\\y.bmp",
                                                   "a&b", "\xE9",  ""};
    static const std::vector<std::string> risky = {
        "{", "}", "\\", "<", ">", "</a>", "\">", "name=\"A\">", "<a name=\"B\">", "</body>"};
    if (random.Below(10) < 7) return Wide(random.Pick(plain));
    if (random.OneIn(3)) return Wide(random.Pick(risky));
    return Wide(kind == DocumentKind::Html ? HtmlPiece(random) : RtfPiece(random));
}

BookmarkSectionMap Map(Random& random, DocumentKind kind) {
    BookmarkSectionMap map;
    const std::size_t entries = random.Below(8);
    for (std::size_t i = 0; i < entries; ++i) {
        std::u16string key = Wide(Name(random, kind));
        if (random.OneIn(25)) key += u'\u0100';  // can't be written as bytes
        std::vector<std::u16string> lines;
        const std::size_t count = random.Below(3);
        for (std::size_t j = 0; j < count; ++j) lines.push_back(SectionLine(random, kind));
        map.emplace(std::move(key), std::move(lines));
    }
    return map;
}

std::string Printable(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            static const char* const hex = "0123456789ABCDEF";
            out += "\\x";
            out += hex[byte >> 4];
            out += hex[byte & 0xF];
        }
    }
    return out;
}

std::string Describe(const std::string& document, const BookmarkSectionMap& map) {
    std::string text = "document: \"" + Printable(document) + "\"\nmap:";
    for (const auto& [key, lines] : map) {
        text += "\n  \"";
        for (char16_t c : key) text += c < 0x100 ? Printable(std::string(1, char(c))) : "\\u....";
        text += "\":";
        for (const std::u16string& line : lines) {
            std::string bytes;
            for (char16_t c : line) bytes += static_cast<char>(c);
            text += " \"" + Printable(bytes) + "\"";
        }
    }
    return text;
}

// Which ways of the fast conversion a run of random cases went.
struct Paths {
    int byIndexAlone = 0;  // replaced in two places or more, with one index and no scan
    int reindexed = 0;     // indexed the edited text anew
    int scanned = 0;       // searched an entry by scanning
};

void ExpectSameAsRescanning(DocumentKind kind, unsigned seed, Paths& paths) {
    Random random(seed);
    for (int i = 0; i < kRandomCases; ++i) {
        const std::string document = Document(random, kind);
        const BookmarkSectionMap map = Map(random, kind);
        const std::u16string general = SectionLine(random, kind);

        std::string expected = document;
        reference::FillBookmarksByRescanning(expected, kind, map);
        const FilledBookmarks filled = FillBookmarkContents(document, kind, map);
        const std::string actual = filled.text.Joined();
        if (actual != expected) {
            ADD_FAILURE() << "case " << i << " filled differently\n"
                          << Describe(document, map) << "\nexpected: \"" << Printable(expected)
                          << "\"\nactual:   \"" << Printable(actual) << "\"";
            return;
        }
        const std::string converted = ConvertDocumentText(document, kind, map, general);
        if (converted != reference::ConvertDocumentText(document, kind, map, general)) {
            ADD_FAILURE() << "case " << i << " converted differently\n" << Describe(document, map);
            return;
        }

        if (filled.scans == 0 && filled.indexBuilds == 1 && filled.text.Pieces().size() > 3) {
            ++paths.byIndexAlone;
        }
        if (filled.indexBuilds > 1) ++paths.reindexed;
        if (filled.scans > 0) ++paths.scanned;
    }
}

// Every way must be taken often enough for the comparison to mean something.
void ExpectEveryPathTaken(const Paths& paths) {
    EXPECT_GT(paths.byIndexAlone, kRandomCases / 20);
    EXPECT_GT(paths.reindexed, kRandomCases / 100);
    EXPECT_GT(paths.scanned, kRandomCases / 100);
}

TEST(DocumentConversionDifferential, RtfGivesTheBytesOfRescanning) {
    Paths paths;
    ExpectSameAsRescanning(DocumentKind::Rtf, 20240601, paths);
    ExpectEveryPathTaken(paths);
}

TEST(DocumentConversionDifferential, HtmlGivesTheBytesOfRescanning) {
    Paths paths;
    ExpectSameAsRescanning(DocumentKind::Html, 20240602, paths);
    ExpectEveryPathTaken(paths);
}

// A template of many bookmarks with ordinary names and section lines
// (backslashes and quotes included) is indexed once and never rescanned.
TEST(DocumentConversionDifferential, OrdinaryTemplatesAreIndexedOnceAndNeverRescanned) {
    for (DocumentKind kind : {DocumentKind::Rtf, DocumentKind::Html}) {
        SCOPED_TRACE(kind == DocumentKind::Rtf ? "RTF" : "HTML");
        std::string document = kind == DocumentKind::Rtf ? "{\\rtf1 " : "<html><body>";
        BookmarkSectionMap map;
        for (int i = 0; i < 300; ++i) {
            const std::string name = "PIC" + std::to_string(i);
            document += kind == DocumentKind::Rtf
                            ? "{\\*\\bkmkstart " + name + "}old{\\*\\bkmkend " + name + "}\\par\r\n"
                            : "<p><a name=\"" + name + "\">old</a></p>\r\n";
            map[Wide(name)] = {u"Bookmark=" + Wide(name), u"File=C:\\pics\\a.bmp",
                               u"Caption=\"x & y\""};
        }
        document += kind == DocumentKind::Rtf ? "}" : "</body></html>";

        const FilledBookmarks filled = FillBookmarkContents(document, kind, map);
        EXPECT_EQ(filled.indexBuilds, 1u);
        EXPECT_EQ(filled.scans, 0u);
        std::string expected = document;
        reference::FillBookmarksByRescanning(expected, kind, map);
        EXPECT_EQ(filled.text.Joined(), expected);
    }
}

// What sends an entry the slow way, and what makes the index be built anew.
TEST(DocumentConversionDifferential, NamesAndContentsTheIndexCantHandleCostOnePassEach) {
    struct Case {
        const char* what;
        DocumentKind kind;
        std::string document;
        BookmarkSectionMap map;
        std::size_t indexBuilds;
        std::size_t scans;
    };
    const std::string rtf =
        "{{\\*\\bkmkstart A}a{\\*\\bkmkend A}{\\*\\bkmkstart B}b{\\*\\bkmkend B}"
        "{\\*\\bkmkstart C}c{\\*\\bkmkend C}}";
    const std::string html = "<a name=\"A\">a</a><a name=\"B\">b</a><a name=\"C\">c</a></body>";
    const Case cases[] = {
        {"RTF: a name holding a brace is scanned",
         DocumentKind::Rtf,
         rtf,
         {{u"A", {u"1"}}, {u"B}", {u"2"}}, {u"C", {u"3"}}},
         2,
         1},
        {"RTF: content holding a bookmark keyword",
         DocumentKind::Rtf,
         rtf,
         {{u"A", {u"{\\*\\bkmkstart C}"}}, {u"B", {u"2"}}, {u"C", {u"3"}}},
         2,
         0},
        {"RTF: braces and backslashes alone in content",
         DocumentKind::Rtf,
         rtf,
         {{u"A", {u"{\\b}"}}, {u"B", {u"C:\\x"}}, {u"C", {u"3"}}},
         1,
         0},
        {"HTML: a search tag holding '>' is scanned",
         DocumentKind::Html,
         html,
         {{u"A", {u"1"}}, {u"B>", {u"2"}}, {u"C", {u"3"}}},
         2,
         1},
        {"HTML: content holding </a>",
         DocumentKind::Html,
         html,
         {{u"A", {u"</a>"}}, {u"B", {u"2"}}, {u"C", {u"3"}}},
         2,
         0},
        {"HTML: content holding a name attribute",
         DocumentKind::Html,
         html,
         {{u"A", {u"name=\"C\">"}}, {u"B", {u"2"}}, {u"C", {u"3"}}},
         2,
         0},
        {"HTML: tags and ampersands alone in content",
         DocumentKind::Html,
         html,
         {{u"A", {u"<b>x</b> & y"}}, {u"B", {u"2"}}, {u"C", {u"3"}}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FilledBookmarks filled = FillBookmarkContents(c.document, c.kind, c.map);
        EXPECT_EQ(filled.indexBuilds, c.indexBuilds);
        EXPECT_EQ(filled.scans, c.scans);
        std::string expected = c.document;
        reference::FillBookmarksByRescanning(expected, c.kind, c.map);
        EXPECT_EQ(filled.text.Joined(), expected);
    }
}

TEST(DocumentConversionDifferential, OtherGetsOnlyTheTextBeforeItsFirstByte) {
    Random random(7);
    for (int i = 0; i < 200; ++i) {
        const std::string document = Document(random, DocumentKind::Rtf);
        const BookmarkSectionMap map = Map(random, DocumentKind::Rtf);
        EXPECT_EQ(ConvertDocumentText(document, DocumentKind::Other, map, u"[g]"),
                  "[g]" + document);
    }
}

}  // namespace
}  // namespace rendalix::document
