/*
 * Checks a text that collects replacements without changing its original bytes until they are
 * applied. Ranges are half-open and count in the unedited text, however many edits came before. A
 * later range may swallow earlier ones whole but not cut through them, and applying the edits
 * makes the joined text the new original.
 */
#include "document/edited_text.h"

#include <gtest/gtest.h>

#include <string>

namespace rendalix::document {
namespace {

TEST(EditedText, ReplacementsNestAndKeepTheBytesAroundThem) {
    EditedText text(std::string("0123456789"));
    std::string a = "a";
    std::string b = "bb";
    std::string c = "";
    ASSERT_TRUE(text.Replace(2, 4, std::move(a)));
    ASSERT_TRUE(text.Replace(6, 6, std::move(b)));  // an empty range: inserted before "6"
    ASSERT_TRUE(text.Replace(8, 9, std::move(c)));
    EXPECT_EQ(text.Joined(), "01a45bb679");

    // A replacement over [1, 6) takes the first one and the insertion at 6.
    std::string d = "D";
    // The insertion at 6 stands before byte 6, so a range ending there takes it in, while 6 itself
    // stays.
    ASSERT_TRUE(text.Replace(1, 6, std::move(d)));
    EXPECT_EQ(text.Joined(), "0D679");
    EXPECT_EQ(text.Unedited(), "0123456789");

    text.ApplyEdits();
    EXPECT_FALSE(text.HasEdits());
    EXPECT_EQ(text.Unedited(), "0D679");
}

TEST(EditedText, ARangeThatCutsThroughAnEarlierOneIsRefused) {
    struct Case {
        const char* what;
        std::size_t start;
        std::size_t end;
    };
    const Case cases[] = {
        {"starts inside", 4, 8},
        {"ends inside", 1, 4},
        {"lies inside", 4, 5},
        {"starts at its start, ends inside", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditedText text(std::string("0123456789"));
        std::string first = "x";
        ASSERT_TRUE(text.Replace(3, 6, std::move(first)));
        std::string content = "new";
        // A refused call must leave both sides alone: the content isn't moved from, so the caller
        // can still use it.
        EXPECT_FALSE(text.Replace(c.start, c.end, std::move(content)));
        EXPECT_EQ(content, "new");
        EXPECT_EQ(text.Joined(), "012x6789");
    }
}

TEST(EditedText, TellsWhichBytesAReplacementTouched) {
    EditedText text(std::string("0123456789"));
    std::string x = "x";
    std::string y = "y";
    ASSERT_TRUE(text.Replace(3, 6, std::move(x)));
    ASSERT_TRUE(text.Replace(8, 8, std::move(y)));

    EXPECT_TRUE(text.IsIntact(0, 3));
    EXPECT_FALSE(text.IsIntact(2, 4));
    EXPECT_FALSE(text.IsIntact(5, 7));
    EXPECT_TRUE(text.IsIntact(6, 8));   // "y" stands after them
    EXPECT_TRUE(text.IsIntact(8, 10));  // "y" stands before them
    EXPECT_FALSE(text.IsIntact(7, 9));  // "y" stands between "7" and "8"

    // Where untouched bytes stand in the edited text.
    EXPECT_EQ(text.EditedOffset(2), 2u);
    // Three bytes became one, so 7 moves to 5; the inserted y then turns 8 into 7 instead of 6.
    EXPECT_EQ(text.EditedOffset(7), 5u);
    EXPECT_EQ(text.EditedOffset(8), 7u);  // after "y"
    EXPECT_EQ(text.EditedOffset(10), 9u);
}

}  // namespace
}  // namespace rendalix::document
