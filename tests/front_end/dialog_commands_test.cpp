// The main dialog's commands and its conversion run, through a view without
// widgets: what the list, the fields, the messages and the log show.
#include "front_end/dialog_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_end/stand_in_view.h"
#include "platform/folder_lock.h"
#include "platform/path.h"
#include "support/temp_folder.h"

namespace rendalix::testing {
namespace {

using conversion::RunStatus;
using Lines = std::vector<std::u16string>;

// The log text for a template whose report type isn't converted; it needs no document, which keeps
// the run tests small.
const std::u16string kSkipped = u"skipped (not a polish RTF or HTML report template)";

// Drives the dialog's commands with answers queued in the view beforehand. A command that asks for
// a file or folder while nothing is queued is treated as cancelled, which the tests use by calling
// it without a push.
class DialogCommandsTest : public ::testing::Test {
  protected:
    DialogCommandsTest()
        : defaultFolder(folder.u16("data/Quenlor Software/PolishReportTemplates") +
                        platform::kPathSeparator),
          commands(view, defaultFolder) {
        // Fills the result folder field with the default folder, so each test starts from a dialog
        // that is already set up.
        commands.OnInitDialog();
    }

    // Browse... 1002 on `relative` (a folder inside the test's folder).
    void Browse(std::string_view relative) {
        // The answer has to be queued before the command asks for it. The folder need not exist;
        // some tests pass a missing one on purpose.
        view.folderAnswers.push_back(folder.u16(relative));
        commands.OnBrowseTemplateFolder();
    }

    // Adds the path as given, whether or not there is such a file.
    void Add(const std::u16string& path) {
        view.fileAnswers.push_back(path);
        commands.OnAddTemplate();
    }

    // The names as the commands hold them. Tests compare them with view.listLines, because the two
    // lists must stay in step for a selected line to mean the right template.
    Lines EntryNames() const {
        Lines names;
        for (const auto& entry : commands.m_templates) names.push_back(entry.first);
        return names;
    }

    // The order of these members matters: commands is built from view and defaultFolder, and
    // defaultFolder from folder, and members are initialised in the order they are declared.
    TempFolder folder;
    StandInView view;
    const std::u16string defaultFolder;
    front_end::DialogCommands commands;
};

// ---- Template list ----

TEST_F(DialogCommandsTest, BrowseListsTheIniFilesOfTheFolder) {
    // Written out of order and with the extension in two letter cases; the list comes out sorted
    // and takes both. The .txt file and the .ini file in the sub-folder must stay out.
    folder.Write("t/b.INI", "");
    folder.Write("t/a.ini", "");
    folder.Write("t/c.txt", "");
    folder.Write("t/sub/d.ini", "");
    Browse("t");

    EXPECT_EQ(view.folderTitles, Lines{u"Select template folder"});
    EXPECT_EQ(view.templateFolder, folder.u16("t"));
    EXPECT_EQ(view.listLines, (Lines{u"a.ini", u"b.INI"}));
    EXPECT_EQ(EntryNames(), view.listLines);
    // A browsed entry shows just the file name but keeps the full path beside it, which is what a
    // conversion has to open.
    EXPECT_EQ(commands.m_templates[1].second,
              folder.u16("t") + platform::kPathSeparator + u"b.INI");

    // Cancelled: the list and the folder field stay.
    commands.OnBrowseTemplateFolder();
    EXPECT_EQ(view.listLines, (Lines{u"a.ini", u"b.INI"}));
    EXPECT_EQ(view.templateFolder, folder.u16("t"));
}

TEST_F(DialogCommandsTest, BrowseReplacesTheWholeList) {
    folder.Write("t/a.ini", "");
    folder.MakeFolder("empty");
    struct Case {
        const char* name;
        const char* folder;
    };
    // A folder without templates and a folder that doesn't exist act alike: the field takes the
    // new path and the list ends up empty.
    for (const Case& c : {Case{"no templates", "empty"}, Case{"missing folder", "missing"}}) {
        SCOPED_TRACE(c.name);
        Browse("t");
        // An entry from elsewhere and a selection are in place before the second browse, to show
        // that neither keeps old lines alive.
        Add(u"/elsewhere/x.ini");
        view.selected = 1;
        Browse(c.folder);
        EXPECT_EQ(view.templateFolder, folder.u16(c.folder));
        EXPECT_EQ(view.listLines, Lines{});
        EXPECT_TRUE(commands.m_templates.empty());
    }
}

TEST_F(DialogCommandsTest, AddAppendsByFullPathKeepingDuplicatesAndTheSelection) {
    folder.Write("t/a.ini", "");
    folder.Write("t/b.ini", "");
    Browse("t");
    view.selected = 1;
    // The full path of a.ini, which the list already shows by its short name. Added twice, it
    // gives three entries for one file, and none is merged.
    const std::u16string again = commands.m_templates[0].second;
    Add(again);
    Add(again);

    EXPECT_EQ(view.listLines, (Lines{u"a.ini", u"b.ini", again, again}));
    EXPECT_EQ(EntryNames(), view.listLines);
    EXPECT_EQ(commands.m_templates[2].second, again);
    // Appending goes to the end of the list, so index 1 still means b.ini and the selection needs
    // no change.
    EXPECT_EQ(view.selected, 1u);
    EXPECT_EQ(view.templateFolder, folder.u16("t"));

    commands.OnAddTemplate();  // cancelled
    EXPECT_EQ(view.listLines.size(), 4u);
    EXPECT_EQ(commands.m_templates.size(), 4u);
}

TEST_F(DialogCommandsTest, DeleteRemovesTheSelectedLineAndSelectsNone) {
    struct Case {
        const char* name;
        std::optional<std::size_t> selected;
        Lines left;
    };
    // With three lines the valid indexes are 0 to 2, so 3 lies just past the end and must delete
    // nothing, the same as no selection.
    const Case cases[] = {
        {"first", 0, {u"b", u"c"}},
        {"last", 2, {u"a", u"b"}},
        {"nothing selected", std::nullopt, {u"a", u"b", u"c"}},
        {"selection beyond the list", 3, {u"a", u"b", u"c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty folder path clears the list, so each case starts from exactly the three lines
        // added next.
        commands.FillTemplateList(u"");
        for (const char16_t* name : {u"a", u"b", u"c"}) Add(name);
        view.selected = c.selected;
        commands.OnDeleteTemplate();
        EXPECT_EQ(view.listLines, c.left);
        EXPECT_EQ(EntryNames(), c.left);
        // Fewer than three lines left means that one was deleted, and then the selection must be
        // cleared. In the other cases the selection isn't checked.
        if (c.left.size() < 3) {
            EXPECT_EQ(view.selected, std::nullopt);
        }
    }
}

// ---- Result folder ----

// Open always takes the default folder, whatever edit 1004 shows.
TEST_F(DialogCommandsTest, OpenCreatesAndShowsTheDefaultFolderOrSaysWhyNot) {
    // The flags set up the obstacle: companyIsAFile puts a file where the parent folder should go,
    // so the folder can't be made, and folderOpens is the view's answer to showing it. opened
    // counts the attempts to show it, so it is 1 even when showing fails and 0 when there is no
    // folder to show.
    struct Case {
        const char* name;
        bool companyIsAFile;
        bool folderOpens;
        std::u16string problem;  // empty: no message
        std::size_t opened;
    };
    const Case cases[] = {
        {"shown", false, true, u"", 1},
        {"no file browser", false, false,
         u"No file browser could show the folder for converted templates:", 1},
        {"can't be created", true, true, u"The folder for converted templates can't be created:",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder for each case, so that a result folder made by the case before can't hide
        // a failure to create it.
        TempFolder data;
        if (c.companyIsAFile) data.Write("Quenlor Software", "");
        const std::u16string resultFolder = data.u16("Quenlor Software/Results/");
        StandInView caseView;
        caseView.folderOpens = c.folderOpens;
        front_end::DialogCommands caseCommands(caseView, resultFolder);
        // Points the field at some other folder to show that the command ignores it.
        caseView.resultFolder = folder.u16("elsewhere");
        caseCommands.OnOpenResultFolder();

        const Lines messages =
            c.problem.empty() ? Lines{} : Lines{c.problem + u"\n" + resultFolder};
        EXPECT_EQ(caseView.messages, messages);
        // This vector constructor takes a count and a value: one copy of the folder for an
        // attempt, an empty list for none.
        EXPECT_EQ(caseView.openedFolders, Lines(c.opened, resultFolder));
        EXPECT_EQ(data.Exists("Quenlor Software/Results"), !c.companyIsAFile);
    }
}

TEST_F(DialogCommandsTest, ResultFolderFieldStartsWithTheDefaultAndTakesABrowsedFolder) {
    EXPECT_EQ(view.resultFolder, defaultFolder);
    // The chosen path goes into the field unchanged, and it isn't checked for existence at this
    // point.
    view.folderAnswers.push_back(u"/chosen");
    commands.OnBrowseResultFolder();
    EXPECT_EQ(view.folderTitles, Lines{u"Select folder for converted templates"});
    EXPECT_EQ(view.resultFolder, u"/chosen");
    commands.OnBrowseResultFolder();  // cancelled
    EXPECT_EQ(view.resultFolder, u"/chosen");
}

// ---- Conversion run ----

class ConvertTest : public DialogCommandsTest {
  protected:
    // a.ini, b.ini and c.ini, templates that the run skips.
    ConvertTest() {
        // PlainNotes is not a report type that gets converted, so each template is skipped and the
        // tests can count on a known log line without any documents.
        for (const char* name : {"t/a.ini", "t/b.ini", "t/c.ini"}) {
            folder.Write(name, "[General]\r\nReportType=PlainNotes\r\n");
        }
        Browse("t");
        // Not created here; the run has to make it.
        view.resultFolder = folder.u16("out");
    }

    // Builds the log of a run that skipped each of the names. Line ends go in front of a line, not
    // after it, so the finished log ends with the summary and no line break.
    static std::u16string LogOf(const Lines& names, const std::u16string& summary) {
        std::u16string log = u"Converting polish report templates:";
        for (const std::u16string& name : names) log += u"\r\n" + name + u": " + kSkipped;
        return log + u"\r\n----\r\nConversion finished: " + summary;
    }
};

TEST_F(ConvertTest, LogsEveryTemplateAndDisablesConvertMeanwhile) {
    std::vector<std::u16string> logAtPumps;
    // Keeps the log as it stands each time the run lets the window process its events, which shows
    // what a user sees while a template is still in progress.
    view.duringPump = [&] { logAtPumps.push_back(view.log); };
    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);

    // The name and colon are logged before the template is converted and the outcome is added
    // after. The + 7 below is the length of "b.ini: ", so each expected snapshot ends right after
    // the header of the template in progress.
    const std::u16string log =
        LogOf({u"a.ini", u"b.ini", u"c.ini"}, u"0 converted successfully, 3 skipped, 0 errors");
    EXPECT_EQ(view.log, log);
    EXPECT_EQ(commands.LogText(), log);
    EXPECT_EQ(commands.m_nSkipped, 3);
    // One pump after each log header.
    EXPECT_EQ(logAtPumps, (Lines{u"Converting polish report templates:\r\na.ini: ",
                                 log.substr(0, log.find(u"b.ini: ") + 7),
                                 log.substr(0, log.find(u"c.ini: ") + 7)}));
    // Switched off once at the start and on again once at the end.
    EXPECT_EQ(view.convertEnabled, (std::vector<bool>{false, true}));
    EXPECT_TRUE(folder.Exists("out"));
    EXPECT_FALSE(commands.RunUnderWay());
}

TEST_F(ConvertTest, ResultFolderThatCannotBeMadeEndsTheRunAtOnce) {
    // A value no run here would produce; finding it again afterwards shows that a run without a
    // result folder leaves the earlier count alone.
    commands.m_nSkipped = 7;
    view.resultFolder = u"";
    EXPECT_EQ(commands.RunConversion(), RunStatus::FolderNotCreated);
    // The empty folder name leaves two spaces in the message, and neither the heading nor a
    // summary is logged.
    EXPECT_EQ(view.log, u"\r\nFolder for result  can't be created");
    EXPECT_EQ(commands.m_nSkipped, 7);
    // The button has to come back on this early way out as well, or the user could not try again.
    EXPECT_EQ(view.convertEnabled, (std::vector<bool>{false, true}));
}

// The list as it stands after each pump is what the run goes on with.
TEST_F(ConvertTest, ListChangesDuringThePumpTakeEffect) {
    struct Case {
        const char* name;
        std::u16string after;  // the log header the change follows
        std::function<void()> change;
        Lines logged;
    };
    const Case cases[] = {
        {"delete line 0 after a",
         u"a.ini: ",
         [this] {
             view.selected = 0;
             commands.OnDeleteTemplate();
         },
         {u"a.ini", u"c.ini"}},
        {"add after b",
         u"b.ini: ",
         [this] { Add(folder.u16("t/a.ini")); },
         {u"a.ini", u"b.ini", u"c.ini", folder.u16("t/a.ini")}},
        {"browse an empty folder after a", u"a.ini: ", [this] { Browse("out"); }, {u"a.ini"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restores the three templates, since each case changes the list.
        Browse("t");
        view.duringPump = [&] {
            // The log ends with this header at just one pump, so the change happens once.
            if (view.log.ends_with(c.after)) c.change();
        };
        EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);
        const std::u16string skipped = U16(std::to_string(c.logged.size()));
        EXPECT_EQ(view.log,
                  LogOf(c.logged, u"0 converted successfully, " + skipped + u" skipped, 0 errors"));
    }
}

TEST_F(ConvertTest, ASecondConvertDuringTheRunIsRefused) {
    std::vector<RunStatus> refused;
    view.duringPump = [&] {
        // A refused call must leave no trace in the log of the run it interrupts.
        const std::u16string before = view.log;
        refused.push_back(commands.RunConversion());
        EXPECT_EQ(view.log, before);
        EXPECT_TRUE(commands.RunUnderWay());
    };
    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);
    // One refusal for each of the three pumps, one pump per template.
    EXPECT_EQ(refused, std::vector<RunStatus>(3, RunStatus::RefusedWhileRunning));
    EXPECT_EQ(commands.m_nSkipped, 3);
    // One pair of values for the whole run: the refused calls neither disable the button again nor
    // enable it too early.
    EXPECT_EQ(view.convertEnabled, (std::vector<bool>{false, true}));
    // Once the run has ended, CONVERT! runs again.
    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);
}

TEST_F(ConvertTest, ClosingDuringTheRunEndsItAfterTheTemplateInProgress) {
    std::vector<bool> closesNow;
    view.duringPump = [&] {
        // OnClose answers false during a run: the window can't go yet, and the request is kept
        // until the template in progress is finished.
        if (view.log.ends_with(u"a.ini: ")) closesNow.push_back(commands.OnClose());
    };
    EXPECT_EQ(commands.RunConversion(), RunStatus::Stopped);

    EXPECT_EQ(closesNow, std::vector<bool>{false});
    // The stopped run ends the dialog itself, once, after it has logged the outcome of a.ini and a
    // summary.
    EXPECT_EQ(view.dialogEnds, 1);
    EXPECT_EQ(view.log, LogOf({u"a.ini"}, u"0 converted successfully, 1 skipped, 0 errors"));
    EXPECT_EQ(view.convertEnabled, (std::vector<bool>{false, true}));

    // Without a run the window closes at once, and a later run is whole.
    EXPECT_TRUE(commands.OnClose());
    // Must be cleared, or the callback would ask to close again at a.ini and stop this run too.
    view.duringPump = nullptr;
    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);
    // Still 1: the earlier close request was used up by the run it stopped and doesn't end the
    // dialog after a later one.
    EXPECT_EQ(view.dialogEnds, 1);
}

// While another run holds the result folder, the dialog's run waits with the
// window's events processed: the list can change, and a close ends the run
// before it has written anything.
TEST_F(ConvertTest, WaitingForAnotherRunTheDialogStaysUsableAndCanBeClosed) {
    // Plays the part of the other run by holding the lock on the result folder. The folder is made
    // first so that there is something to lock.
    platform::FolderLock otherRun;
    folder.MakeFolder("out");
    ASSERT_EQ(otherRun.TryTake(view.resultFolder), platform::FolderLockAttempt::Taken);
    const std::u16string waiting =
        u"Converting polish report templates:\r\nWaiting for another "
        u"conversion into " +
        view.resultFolder + u"\u2026";
    std::vector<bool> closesNow;
    view.duringPump = [&] {
        // The waiting line is logged once; further pumps find the same text and no repeats.
        EXPECT_EQ(view.log, waiting);
        // The first pump tries out what must still work while waiting: deleting a line succeeds,
        // and a second conversion is refused although the first has not started on a template. The
        // next pump closes the window, and closesNow holding one value shows that the waiting ends
        // there.
        if (view.pumps == 1) {
            view.selected = 0;
            commands.OnDeleteTemplate();
            EXPECT_EQ(commands.RunConversion(), RunStatus::RefusedWhileRunning);
        } else {
            closesNow.push_back(commands.OnClose());
        }
    };
    EXPECT_EQ(commands.RunConversion(), RunStatus::Stopped);

    EXPECT_EQ(view.listLines, (Lines{u"b.ini", u"c.ini"}));
    EXPECT_EQ(closesNow, std::vector<bool>{false});
    EXPECT_EQ(view.dialogEnds, 1);
    // A run closed while it waits still logs its summary, with zero counts and no template lines.
    EXPECT_EQ(view.log, waiting +
                            u"\r\n----\r\nConversion finished: 0 converted successfully, 0 "
                            u"skipped, 0 errors");
    EXPECT_EQ(view.convertEnabled, (std::vector<bool>{false, true}));
    // Checked while the other run still holds the lock: the waiting run has put nothing into the
    // folder.
    EXPECT_TRUE(NamesIn(folder.path() / "out").empty());

    // Once the other run has ended, the list as it stands converts.
    otherRun.Release();
    // The callback expects the waiting text, which a run with a free folder doesn't log, so it has
    // to go before the next run.
    view.duringPump = nullptr;
    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);
    EXPECT_EQ(view.log,
              LogOf({u"b.ini", u"c.ini"}, u"0 converted successfully, 2 skipped, 0 errors"));
}

// ---- What a run left out ----

const std::string kRtfHead =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.rtf\r\n";
// Ends with a line break so that a case can append its own sections directly. The document's name
// is fixed, which is why the cases supply t.rtf or t.html.
const std::string kHtmlHead =
    "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\nTemplateHTML=t.html\r\n";

// One template folder and the findings expected from it; an empty list means that the log ends
// with the summary.
struct FindingsCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // below the case's folder
    Lines findings;  // the lines under "Check these templates:"
};

const FindingsCase kFindingsCases[] = {
    {"nothing left out",
     {{"t.ini", kRtfHead + "[TOTAL]\r\nField=T\r\n[StaticFiles]\r\nlogo.svg\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"},
      {"logo.svg", "<svg/>"}},
     {}},
    {"a section and a picture bookmark that found no bookmark",
     {{"t.ini", kRtfHead + "[Picture1]\r\nBookmark=SIGNATURE\r\n[TOTAL_]\r\nField=T\r\n"},
      {"t.rtf", "{\\rtf1 {\\*\\bkmkstart TOTAL}0{\\*\\bkmkend TOTAL}}"}},
     {u"t.ini: section [Picture1] found no bookmark SIGNATURE in T.RTF; its lines are not in "
      u"the result",
      u"t.ini: section [TOTAL_] found no bookmark TOTAL_ in T.RTF; its lines are not in the "
      u"result"}},
    {"a name no bookmark can hold, and bookmark markers that are no groups",
     {{"t.ini", kRtfHead + "[A]\r\nField=A\r\n[\xce\xa9]\r\nField=T\r\n"},
      {"t.rtf", "{\\rtf1 \\{\\*\\bkmkstart A}x{\\*\\bkmkend A}}"}},
     {u"t.ini: section [A] found bookmark A in T.RTF in a form that word processors don't see, "
      u"and left it as it was; its lines are not in the result",
      u"t.ini: section [\u03a9] names bookmark \u03a9, a name no bookmark can hold; its lines "
      u"are not in the result"}},
    {"two sections for one anchor",
     {{"t.ini", kHtmlHead + "[TOTAL]\r\nField=A\r\n[total]\r\nField=B\r\n"},
      {"t.html", "<html><body><a name=\"TOTAL\">0</a></body></html>"}},
     {u"t.ini: section [TOTAL] found bookmark TOTAL in T.HTML filled by another section; its "
      u"lines are not in the result"}},
    {"a document of another kind",
     {{"t.ini",
       "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=t.txt\r\n"
       "[TOTAL]\r\nField=T\r\n"},
      {"t.txt", "text"}},
     {u"t.ini: section [TOTAL] found no bookmark TOTAL: T.TXT is neither RTF nor HTML; its "
      u"lines are not in the result"}},
    {"static files missing, refused and not copied; copied and present ones are no finding",
     {{"t.ini", kRtfHead + "[StaticFiles]\r\nlogo.svg\r\ngone.svg\r\n..\\up.txt\r\n"
                           "present.txt\r\nsub\\x.txt\r\n"},
      {"t.rtf", "{\\rtf1 x}"},
      {"logo.svg", "<svg/>"},
      {"../up.txt", "u"},
      {"present.txt", "new"},
      {"sub/x.txt", "x"}},
     {u"t.ini: static file gone.svg is missing",
      u"t.ini: static file ..\\up.txt would lie outside the result folder and was not copied",
      u"t.ini: static file sub\\x.txt could not be copied"}},
    {"a skipped template's static files count too",
     {{"t.ini", "[General]\r\nReportType=Letter\r\n[StaticFiles]\r\ngone.svg\r\n"}},
     {u"t.ini: static file gone.svg is missing"}},
};

class RunFindingsTest : public DialogCommandsTest {};

// After the summary the log lists what the run left out, one line per
// finding, under "Check these templates:"; nothing when there is nothing.
TEST_F(RunFindingsTest, TheLogListsWhatTheRunLeftOutAfterTheSummary) {
    int number = 0;
    for (const FindingsCase& c : kFindingsCases) {
        SCOPED_TRACE(c.name);
        // The cases reuse names such as t.ini and t.rtf, so each gets a folder of its own: c0, c1
        // and so on.
        const std::string caseFolder = "c" + std::to_string(number++);
        // Paths count from lib, so ../up.txt lands beside lib in the case's folder, outside the
        // folder that is browsed.
        for (const auto& [path, bytes] : c.files) folder.Write(caseFolder + "/lib/" + path, bytes);
        // Puts a file into the result folder in advance for the static files case, where a file
        // that is already present must not be reported. It also creates the folder.
        folder.Write(caseFolder + "/out/present.txt", "old");
        view.resultFolder = folder.u16(caseFolder + "/out");
        Browse(caseFolder + "/lib");

        EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);

        const std::size_t summary = view.log.find(u"\r\nConversion finished: ");
        ASSERT_NE(summary, std::u16string::npos);
        // The search starts two characters on, past the line break that leads into the summary,
        // and so finds the one that ends it. No such break means that the log stops at the summary
        // and there are no findings.
        const std::size_t end = view.log.find(u"\r\n", summary + 2);
        Lines lines;
        if (end != std::u16string::npos) {
            // The rest begins with a line break, so reading starts at 2; the break added at the
            // end lets the loop find the last line like the others.
            std::u16string rest = view.log.substr(end) + u"\r\n";
            for (std::size_t at = 2, next; (next = rest.find(u"\r\n", at)) != std::u16string::npos;
                 at = next + 2) {
                lines.push_back(rest.substr(at, next - at));
            }
            // Stops the test before front(), which is undefined on an empty vector.
            ASSERT_FALSE(lines.empty());
            EXPECT_EQ(lines.front(), u"Check these templates:");
            // Drops the heading, so that the lines left can be compared with the case's findings
            // directly.
            lines.erase(lines.begin());
        }
        EXPECT_EQ(lines, c.findings);
        EXPECT_EQ(commands.LogText(), view.log);
    }
}

// The lines before the summary and the summary stay as they were; the
// findings follow in log order, each template's map entries before its
// static files.
TEST_F(RunFindingsTest, FindingsFollowTheSummaryInLogOrder) {
    // In the ini text the static files come before [TOTAL_], while the log is expected to name the
    // section first: the order goes by kind of finding, not by place in the file.
    folder.Write("lib/a.ini", kRtfHead + "[StaticFiles]\r\ngone.svg\r\n[TOTAL_]\r\nField=T\r\n");
    folder.Write("lib/t.rtf", "{\\rtf1 x}");
    // Uses the same t.rtf as a.ini, so both templates convert and write T.RTF one after the other.
    folder.Write("lib/b.ini", kRtfHead + "[StaticFiles]\r\nlost.svg\r\n");
    view.resultFolder = folder.u16("out");
    Browse("lib");

    EXPECT_EQ(commands.RunConversion(), RunStatus::Finished);

    // Findings are notes and not failures: both templates count as converted and the errors stay
    // at 0. They are grouped by template in the order of the run, with the heading logged once.
    EXPECT_EQ(view.log,
              u"Converting polish report templates:\r\n"
              u"a.ini: converted successfully\r\n"
              u"b.ini: converted successfully\r\n"
              u"----\r\n"
              u"Conversion finished: 2 converted successfully, 0 skipped, 0 errors\r\n"
              u"Check these templates:\r\n"
              u"a.ini: section [TOTAL_] found no bookmark TOTAL_ in T.RTF; its lines are not in "
              u"the result\r\n"
              u"a.ini: static file gone.svg is missing\r\n"
              u"b.ini: static file lost.svg is missing");
}

}  // namespace
}  // namespace rendalix::testing
