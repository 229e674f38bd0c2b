// The fast paths of writing text and filling a bookmark whose content holds
// no brace take their text in blocks (sixteen code units,
// eight bytes, and whatever the library's byte search takes at a time). Each
// is checked at its block edges against the plain way: every character that
// lies at the edge of what a block lets through, at every position of texts
// 15, 16, 17, 31, 32 and 33 units long, and a surrogate pair across every edge.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "document/conversion_properties.h"
#include "document/document_conversion.h"
#include "document/narrow_text.h"
#include "document/reference_conversion.h"

namespace rendalix::document {
namespace {

using namespace std::string_view_literals;

constexpr std::size_t kLengths[] = {15, 16, 17, 31, 32, 33};
constexpr DocumentKind kKinds[] = {DocumentKind::Rtf, DocumentKind::Html, DocumentKind::Other};

struct EdgeText {
    std::string what;  // for failure messages
    std::u16string text;
};

std::string KindName(DocumentKind kind) {
    return kind == DocumentKind::Rtf ? "RTF" : kind == DocumentKind::Html ? "HTML" : "other";
}

struct Piece {
    std::u16string_view text;
    const char* name;
};

// Texts of "x" in every length above, with `piece` written over them at
// every position where it fits whole.
std::vector<EdgeText> PieceAtEveryPosition(std::u16string_view piece, std::string_view pieceName) {
    std::vector<EdgeText> texts;
    for (const std::size_t length : kLengths) {
        for (std::size_t at = 0; at + piece.size() <= length; ++at) {
            std::u16string text(length, u'x');
            text.replace(at, piece.size(), piece);
            texts.push_back({std::string(pieceName) + " at " + std::to_string(at) + " of " +
                                 std::to_string(length),
                             std::move(text)});
        }
    }
    return texts;
}

std::vector<EdgeText> EveryPieceAtEveryPosition(std::initializer_list<Piece> pieces) {
    std::vector<EdgeText> texts;
    for (const Piece& piece : pieces) {
        for (EdgeText& text : PieceAtEveryPosition(piece.text, piece.name)) {
            texts.push_back(std::move(text));
        }
    }
    return texts;
}

// The characters at the edges of what a block lets through as it stands:
// the one-byte range, ASCII, the bytes that markup gives a meaning and their
// neighbours, and a pair.
std::vector<EdgeText> WritingEdges() {
    return EveryPieceAtEveryPosition({
        {u"\u0000"sv, "U+0000"},
        {u"\u0001", "U+0001"},
        {u"\u007F", "U+007F"},
        {u"\u0080", "U+0080"},
        {u"\u00FF", "U+00FF"},
        {u"\u0100", "U+0100"},
        {u"\U0001F600", "surrogate pair"},
        {u"\xD83D", "lone high surrogate"},
        {u"{", "{"},
        {u"}", "}"},
        {u"\\", "backslash"},
        {u"[", "["},
        {u"|", "|"},
        {u"<", "<"},
        {u"&", "&"},
        {u";", ";"},
        {u"=", "="},
    });
}

TEST(FastPathEdges, WritingTextWritesWhatThePlainWayWrites) {
    struct Form {
        std::string what;
        TextForm form;
    };
    std::vector<Form> forms;
    for (const DocumentKind kind : kKinds) forms.push_back({KindName(kind), kind});
    TextForm utf8Page(DocumentKind::Html);
    utf8Page.utf8Page = true;
    forms.push_back({"HTML, UTF-8 page", utf8Page});
    TextForm ownGroup(DocumentKind::Rtf);
    ownGroup.unicodeInOwnGroup = true;
    forms.push_back({"RTF, Unicode in its own group", ownGroup});
    for (const EdgeText& edge : WritingEdges()) {
        for (const Form& f : forms) {
            SCOPED_TRACE(edge.what + ", " + f.what);
            const std::string expected = properties::WrittenText(
                edge.text, f.form.kind, f.form.utf8Page, f.form.unicodeInOwnGroup);
            ASSERT_EQ(ToNarrowText(edge.text, f.form), expected);
            // After bytes already there, as the bookmark contents are built.
            std::string appended = "[a;";
            AppendNarrowText(appended, edge.text, f.form);
            ASSERT_EQ(appended, "[a;" + expected);
        }
    }
}

// A lone bookmark whose content holds no brace is filled without reading
// the content; one that holds a brace keeps it outside the bookmark, "}"
// before and "{" after it, unless its partner is there too or it is escaped.
TEST(FastPathEdges, FillingKeepsEveryBraceOfTheContent) {
    struct FillPiece {
        std::u16string_view text;
        const char* name;
        const char* keptBefore;
        const char* keptAfter;
    };
    const FillPiece pieces[] = {
        {u"{", "{", "", "{"},
        {u"}", "}", "}", ""},
        {u"{}", "{}", "", ""},
        {u"{x}", "{x}", "", ""},
        {u"\\{", "\\{", "", ""},
        {u"\\\\", "\\\\", "", ""},
        {u"[", "[", "", ""},
        {u"|", "|", "", ""},
        {u"\u007F", "U+007F", "", ""},
        {u"\u0080", "U+0080", "", ""},
        {u"\u00FF", "U+00FF", "", ""},
        {u"\u0100", "U+0100", "", ""},
        {u"\U0001F600", "surrogate pair", "", ""},
    };
    const std::string start = "{\\*\\bkmkstart A}";
    const std::string end = "{\\*\\bkmkend A}";
    const description::BookmarkSectionMap map = {{u"A", {u"v"}}};
    for (const FillPiece& piece : pieces) {
        for (const EdgeText& edge : PieceAtEveryPosition(piece.text, piece.name)) {
            SCOPED_TRACE(edge.what);
            // The content is the text as bytes, in its RTF form.
            const std::string content = reference::NarrowText(edge.text, DocumentKind::Rtf);
            const std::string document = "{\\rtf1 " + start + content + end + "\\par}";
            const std::string actual =
                ConvertDocumentText(document, DocumentKind::Rtf, map, u"[g]");
            ASSERT_EQ(actual, "{\\rtf1 " + std::string(piece.keptBefore) + start + "[v;]" + end +
                                  piece.keptAfter +
                                  "\\par{\\*\\bkmkstart GENERAL_PROPERTIES}[g]"
                                  "{\\*\\bkmkend GENERAL_PROPERTIES}}");
            ASSERT_EQ(properties::Violations(document, DocumentKind::Rtf, map, u"[g]", actual),
                      std::vector<std::string>{});
        }
    }
}

}  // namespace
}  // namespace rendalix::document
