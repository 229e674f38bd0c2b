// The conversion against the plain one (every entry rescanning the whole
// document, nothing kept, nothing escaped) and against what a conversion must
// keep: random documents built from a few pieces so that names collide,
// bookmarks nest, overlap, repeat and stay unterminated, cross groups, and
// section lines hold markers, braces and tags themselves. Every result must
// keep the document's structure, its markers and every described bookmark's
// content; where the plain result already does, it must be that result.
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "document/conversion_properties.h"
#include "document/document_conversion.h"
#include "document/reference_conversion.h"
#include "support/owned_sections.h"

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
// empty name; and, less often, names that no reader sees as a bookmark's
// (braces, angle brackets), which the conversion leaves alone.
const std::vector<std::string> kRtfNames = {"",   "A",     "a",  "B",   "AB",
                                            "A ", "A\r\n", " A", "A B", "\\A"};
const std::vector<std::string> kRtfUnreadableNames = {"A}", "{B"};
// (HTML: also the letters at both ends of the upper-casing.)
const std::vector<std::string> kHtmlNames = {"",    "A",   "a",  "B",   "Ab", "aB",
                                             "A B", "A\"", "A=", "A\t", "z",  "Za"};
const std::vector<std::string> kHtmlUnreadableNames = {"A>", "<A"};

const std::string& Name(Random& random, DocumentKind kind) {
    const bool unreadable = random.OneIn(20);
    if (kind == DocumentKind::Html)
        return random.Pick(unreadable ? kHtmlUnreadableNames : kHtmlNames);
    return random.Pick(unreadable ? kRtfUnreadableNames : kRtfNames);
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
    if (random.OneIn(20)) {  // beyond one byte, and a zero
        return std::u16string(u"\u20AC\U0001F600\uFFFF\u0000x", 6);
    }
    if (random.Below(10) < 7) return Wide(random.Pick(plain));
    if (random.OneIn(3)) return Wide(random.Pick(risky));
    return Wide(kind == DocumentKind::Html ? HtmlPiece(random) : RtfPiece(random));
}

testing::OwnedSections Sections(Random& random, DocumentKind kind) {
    testing::OwnedSections sections;
    const std::size_t entries = random.Below(8);
    for (std::size_t i = 0; i < entries; ++i) {
        std::u16string key = Wide(Name(random, kind));
        if (random.OneIn(25)) key += u'\u0100';  // can't be written as bytes
        std::vector<std::u16string> lines;
        const std::size_t count = random.Below(3);
        for (std::size_t j = 0; j < count; ++j) lines.push_back(SectionLine(random, kind));
        sections.Add(std::move(key), lines);
    }
    return sections;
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
        for (const std::u16string_view line : lines) {
            std::string bytes;
            for (char16_t c : line) bytes += static_cast<char>(c);
            text += " \"" + Printable(bytes) + "\"";
        }
    }
    return text;
}

// Random RTF whose groups are balanced, with bookmark groups anywhere in
// it, so that bookmarks cross group edges.
std::string BalancedRtf(Random& random, int depth = 0) {
    std::string out;
    const std::size_t items = random.Below(6);
    for (std::size_t i = 0; i < items; ++i) {
        switch (random.Below(depth < 3 ? 6 : 4)) {
            case 0:
                out += RtfGroup(random, "\\bkmkstart", Name(random, DocumentKind::Rtf));
                break;
            case 1:
                out += RtfGroup(random, "\\bkmkend", Name(random, DocumentKind::Rtf));
                break;
            case 2: {
                static const std::vector<std::string> text = {
                    "x", "\\b ", "\\{", "\\}", "\\\\", "\\'7b", "\\bin1 }", "\\par\r\n"};
                out += random.Pick(text);
                break;
            }
            case 3:
                out += " ";
                break;
            default:
                out += "{" + BalancedRtf(random, depth + 1) + "}";
        }
    }
    return depth == 0 ? "{\\rtf1 " + out + "}" : out;
}

std::string Describe(const std::string& document, const BookmarkSectionMap& map,
                     std::u16string_view general) {
    std::string text = Describe(document, map);
    std::string bytes;
    for (char16_t c : general) bytes += static_cast<char>(c);
    return text + "\ngeneral properties: \"" + Printable(bytes) + "\"";
}

// How many random cases the plain result could be compared with, and how
// many broke a property in the plain result.
struct Counts {
    int compared = 0;
    int plainUnsound = 0;
};

// One case: the result keeps every property, and equals the plain result
// where that keeps them too.
bool CheckCase(const std::string& document, DocumentKind kind, const BookmarkSectionMap& map,
               const std::u16string& general, int i, Counts& counts) {
    const std::string actual = ConvertDocumentText(document, kind, map, general);
    for (const std::string& violation :
         properties::Violations(document, kind, map, general, actual)) {
        ADD_FAILURE() << "case " << i << ": " << violation << "\n"
                      << Describe(document, map, general) << "\nresult: \"" << Printable(actual)
                      << "\"";
        return false;
    }
    const std::string plain = reference::ConvertDocumentText(document, kind, map, general);
    if (!properties::PlainResultIsSound(document, kind, map, general, plain)) {
        ++counts.plainUnsound;
        return true;
    }
    ++counts.compared;
    if (actual != plain) {
        ADD_FAILURE() << "case " << i << " differs from the plain result, which is sound\n"
                      << Describe(document, map, general) << "\nexpected: \"" << Printable(plain)
                      << "\"\nactual:   \"" << Printable(actual) << "\"";
        return false;
    }
    return true;
}

void CheckRandomCases(DocumentKind kind, unsigned seed, bool balanced) {
    Random random(seed);
    Counts counts;
    for (int i = 0; i < kRandomCases; ++i) {
        const std::string document = balanced ? BalancedRtf(random) : Document(random, kind);
        const testing::OwnedSections sections = Sections(random, kind);
        const BookmarkSectionMap& map = sections.Map();
        const std::u16string general = SectionLine(random, kind);
        if (!CheckCase(document, kind, map, general, i, counts)) return;
    }
    ::testing::Test::RecordProperty("compared_with_plain", counts.compared);
    ::testing::Test::RecordProperty("plain_unsound", counts.plainUnsound);
    // Both sides must be met often enough for the comparison to mean something
    // (random RTF often ends inside a group that starts as a bookmark group,
    // where the plain way puts the block out of readers' sight).
    EXPECT_GT(counts.compared, kRandomCases / 20);
    EXPECT_GT(counts.plainUnsound, kRandomCases / 20);
}

TEST(DocumentConversionDifferential, RtfKeepsWhatTheDocumentHolds) {
    CheckRandomCases(DocumentKind::Rtf, 20240601, false);
}

TEST(DocumentConversionDifferential, BalancedRtfStaysBalancedWithBookmarksAcrossGroups) {
    CheckRandomCases(DocumentKind::Rtf, 20240603, true);
}

TEST(DocumentConversionDifferential, HtmlKeepsWhatTheDocumentHolds) {
    CheckRandomCases(DocumentKind::Html, 20240602, false);
}

// A template of many bookmarks with ordinary names and section lines that
// hold none of the characters its markup gives a meaning (RTF: quotes,
// ampersands, "<", slashes; HTML: backslashes, braces, ">") converts as the
// plain way does.
TEST(DocumentConversionDifferential, OrdinaryTemplatesConvertAsThePlainWayDoes) {
    for (DocumentKind kind : {DocumentKind::Rtf, DocumentKind::Html}) {
        SCOPED_TRACE(kind == DocumentKind::Rtf ? "RTF" : "HTML");
        std::string document = kind == DocumentKind::Rtf ? "{\\rtf1 " : "<html><body>";
        testing::OwnedSections sections;
        const BookmarkSectionMap& map = sections.Map();
        for (int i = 0; i < 300; ++i) {
            const std::string name = "PIC" + std::to_string(i);
            document += kind == DocumentKind::Rtf
                            ? "{\\*\\bkmkstart " + name + "}old{\\*\\bkmkend " + name + "}\\par\r\n"
                            : "<p><a name=\"" + name + "\">old</a></p>\r\n";
            if (kind == DocumentKind::Rtf) {
                sections.Add(Wide(name), {u"Bookmark=" + Wide(name), u"File=C:/pics/a.bmp",
                                          u"Caption=\"x & y <z>\"", u"Format=0.00 \u00e9"});
            } else {
                sections.Add(Wide(name), {u"Bookmark=" + Wide(name), u"File=C:\\pics\\a.bmp",
                                          u"Caption=\"x > y\"", u"Format={0:N2}"});
            }
        }
        document += kind == DocumentKind::Rtf ? "}" : "</body></html>";
        EXPECT_EQ(ConvertDocumentText(document, kind, map, u"[g;]"),
                  reference::ConvertDocumentText(document, kind, map, u"[g;]"));
    }
}

TEST(DocumentConversionDifferential, OtherGetsOnlyTheTextBeforeItsFirstByte) {
    Random random(7);
    for (int i = 0; i < 200; ++i) {
        const std::string document = Document(random, DocumentKind::Rtf);
        const testing::OwnedSections sections = Sections(random, DocumentKind::Rtf);
        const BookmarkSectionMap& map = sections.Map();
        EXPECT_EQ(ConvertDocumentText(document, DocumentKind::Other, map, u"[g]"),
                  "[g]" + document);
    }
}

}  // namespace
}  // namespace rendalix::document
