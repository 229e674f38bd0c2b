/*
 * Checks FindHtmlAnchor, which looks for an anchor by name and reports its content as two byte
 * offsets into the page. The table pins down how narrow the match is: the wanted name has its
 * ASCII letters raised to capitals while the page is compared as it stands, so a page that writes
 * the name in small letters does not match. The second test checks the offsets themselves, which
 * the table sees only through the text cut out with them.
 */
#include "document/html_anchor_scanner.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rendalix::document {
namespace {

using namespace std::string_view_literals;

// The document is a view so that it can hold a zero byte; such entries need the sv suffix, as a
// plain literal would end at the first zero. Empty content means an anchor found with nothing
// inside, unlike nullopt.
struct AnchorCase {
    const char* what;
    std::string_view document;
    std::string_view name;
    std::optional<std::string_view> content;  // nullopt: not found
};

TEST(HtmlAnchorScanner, FindsTheContentBetweenStartTagAndClosingTag) {
    const AnchorCase cases[] = {
        {"plain anchor", "<p><a name=\"PIC\">old</a></p>", "PIC", "old"},
        {"name given in lower case", "<a name=\"PIC\">old</a>", "pic", "old"},
        {"name written in lower case in the document", "<a name=\"pic\">old</a>", "pic",
         std::nullopt},
        {"mixed case in the document", "<a name=\"Pic\">old</a>", "PIC", std::nullopt},
        {"name without letters", "<a name=\"1_2-3\">x</a>", "1_2-3", "x"},
        {"a and z are the ends of the upper-cased range", "<a name=\"AZ\">x</a>", "az", "x"},
        {"the characters just around a-z and A-Z stay", "<a name=\"`{@[\">x</a>", "`{@[", "x"},
        {"bytes above 0x7F are not upper-cased", "<a name=\"\xE9\">x</a>", "\xE9", "x"},
        {"a Latin-1 capital is not the small letter", "<a name=\"\xC9\">x</a>", "\xE9",
         std::nullopt},
        {"blanks between <a and name=", "<a \t\r\n name=\"P\">x</a>", "P", "x"},
        {"control bytes count as blanks", "<a\x01\x1F name=\"P\">x</a>"sv, "P", "x"},
        {"zero byte counts as a blank", "<a\0name=\"P\">x</a>"sv, "P", "x"},
        {"no blank between <a and name=", "<aname=\"P\">x</a>", "P", "x"},
        {"tag in upper case", "<A name=\"P\">x</a>", "P", std::nullopt},
        {"attribute in upper case", "<a NAME=\"P\">x</a>", "P", std::nullopt},
        {"another attribute before name=", "<a id=\"1\" name=\"P\">x</a>", "P", std::nullopt},
        {"blank between quote and >", "<a name=\"P\" >x</a>", "P", std::nullopt},
        {"another attribute after the name", "<a name=\"P\" id=\"1\">x</a>", "P", std::nullopt},
        {"single quotes", "<a name='P'>x</a>", "P", std::nullopt},
        {"first occurrence belongs to a meta element", "<meta name=\"P\"><a name=\"P\">x</a>", "P",
         std::nullopt},
        {"no closing tag: content runs to the end", "<a name=\"P\">rest\r\nof it", "P",
         "rest\r\nof it"},
        {"closing tag in upper case only", "<a name=\"P\">x</A>y", "P", "x</A>y"},
        {"closing tag before the anchor is ignored", "</a><a name=\"P\">x</a>", "P", "x"},
        {"closed directly after the start tag", "<a name=\"P\"></a>", "P", ""},
        {"search tag at the first byte", "name=\"P\">x</a>", "P", std::nullopt},
        {"only blanks before the search tag", " \t\r\nname=\"P\">x</a>", "P", std::nullopt},
        {"only 'a' before the search tag", "a name=\"P\">x</a>", "P", std::nullopt},
        {"empty name", "<a name=\"\">x</a>", "", "x"},
        {"empty name needs an empty attribute", "<a name=\"P\">x</a>", "", std::nullopt},
        {"empty document", "", "", std::nullopt},
    };
    for (const AnchorCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found = FindHtmlAnchor(c.document, c.name, start, end);
        EXPECT_EQ(found, c.content.has_value());
        // A mismatch between the two is already reported above; the check keeps an empty optional
        // from being read.
        if (found && c.content) {
            // With start beyond end the unsigned subtraction would wrap round and substr would
            // take the rest of the page. A failure here ends the whole test, so later cases do not
            // run.
            ASSERT_LE(start, end);
            EXPECT_EQ(c.document.substr(start, end - start), *c.content);
        }
    }
}

TEST(HtmlAnchorScanner, ReportsOffsetsOfTheContent) {
    // The start tag fills bytes 0 to 12, so the content begins at 13 and the page ends at 16.
    const std::string_view document = "<a name=\"AB\">xyz";
    std::size_t start = 0;
    std::size_t end = 0;
    ASSERT_TRUE(FindHtmlAnchor(document, "ab", start, end));
    EXPECT_EQ(start, 13u);            // just after '">'
    EXPECT_EQ(end, document.size());  // no "</a>": the document's length
}

}  // namespace
}  // namespace rendalix::document
