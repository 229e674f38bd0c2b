/*
 * Runs the template listing against real files in a temporary folder and checks which entries it
 * takes, how it orders them, how it joins each path, and what it gives for a folder it can't list.
 * An entry is a pair, the name first and the full path second. Names() keeps only the first
 * halves, so the tests of choice and order compare plain lists of names, while the paths are
 * checked on their own.
 */
#include "conversion/template_listing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/path.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using conversion::ListTemplateFolder;
using conversion::TemplateEntry;

std::vector<std::string> Names(const std::vector<TemplateEntry>& entries) {
    std::vector<std::string> names;
    for (const TemplateEntry& entry : entries) names.push_back(U8(entry.first));
    return names;
}

TEST(TemplateListing, TakesIniEntriesInAnyCaseNotRecursive) {
    TempFolder temp;
    // A name holding a "\\" can't be reached by any path the engine is given.
    for (const char* name : {"a.ini", "b.INI", "c.txt", "d.Ini", "e.ini.bak", "fini", "ini",
                             "sub/g.ini", ".ini", ".x.INI", "back\\slash.ini"}) {
        temp.Write(name, "");
    }
    // A folder is judged by its name just as a file is, so this one is expected in the list, while
    // g.ini inside sub is not.
    temp.MakeFolder("folder.ini");

    const std::vector<TemplateEntry> entries = ListTemplateFolder(temp.u16());

    EXPECT_EQ(Names(entries), (std::vector<std::string>{".ini", ".x.INI", "a.ini", "b.INI", "d.Ini",
                                                        "folder.ini"}));
    // Stops the test here on a wrong count, since the fixed indexes 0 and 5 below would otherwise
    // reach past the end.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_EQ(U8(entries[0].second), U8(temp.u16(".ini")));
    EXPECT_EQ(U8(entries[5].second), U8(temp.u16("folder.ini")));
}

TEST(TemplateListing, SortsWithLettersFoldedThenByBytes) {
    TempFolder temp;
#ifdef _WIN32
    // Names that differ only in letter case can't stand side by side here.
    const std::vector<const char*> names = {"b.ini", "a9.ini", "_x.ini", "a10.ini", "C.ini"};
    // "_" (0x5F) sorts before "a" (0x61) but after "A" (0x41), so this order needs folding to
    // lower case. Digits compare as characters: "a10" comes before "a9".
    const std::vector<std::string> expected = {"_x.ini", "a10.ini", "a9.ini", "b.ini", "C.ini"};
#else
    const std::vector<const char*> names = {"b.ini",   "a9.ini", "B.ini", "_x.ini",
                                            "a10.ini", "C.ini",  "A9.ini"};
    // A9.ini and a9.ini are equal once folded, so their bytes decide: "A" (0x41) goes before "a"
    // (0x61).
    const std::vector<std::string> expected = {"_x.ini", "a10.ini", "A9.ini", "a9.ini",
                                               "B.ini",  "b.ini",   "C.ini"};
#endif
    for (const char* name : names) temp.Write(name, "");

    EXPECT_EQ(Names(ListTemplateFolder(temp.u16())), expected);
}

TEST(TemplateListing, JoinsFolderAndNameWithOneSeparator) {
    TempFolder temp;
    temp.Write("t.ini", "");
    struct Case {
        const char* name;
        std::u16string folder;
        std::u16string expectedPath;
    };
    // A separator is added only where the folder text ends in none; a slash or backslash already
    // there is kept as written.
    const std::vector<Case> cases = {
        {"no separator", temp.u16(), temp.u16() + platform::kPathSeparator + u"t.ini"},
        {"slash", temp.u16() + u"/", temp.u16() + u"/t.ini"},
        {"backslash", temp.u16() + u"\\", temp.u16() + u"\\t.ini"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TemplateEntry> entries = ListTemplateFolder(c.folder);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(U8(entries[0].first), "t.ini");
        EXPECT_EQ(U8(entries[0].second), U8(c.expectedPath));
    }
}

TEST(TemplateListing, MissingOrEmptyFolderGivesNothing) {
    TempFolder temp;
    temp.Write("file.ini", "");
    struct Case {
        std::u16string folder;
        bool listed;
    };
    const Case cases[] = {{temp.u16("missing"), false},
                          {temp.u16("file.ini"), false},
                          {u"", false},
                          {temp.u16(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(U8(c.folder));
        // Starts as the opposite of the expected value, so a call that never sets the flag fails
        // the check.
        bool listed = !c.listed;
        EXPECT_EQ(ListTemplateFolder(c.folder, &listed).empty(), !c.listed);
        EXPECT_EQ(listed, c.listed);
    }
}

}  // namespace
}  // namespace rendalix::testing
