#pragma once
// Template libraries with bad things in them, as a table that is run through
// the conversion run and through rendalix-convert alike.
//
// Every case builds a template "bad.ini" (and what it needs) in the templates
// folder; "good.ini" is put beside it, and the run converts bad.ini first and
// good.ini second. On Windows the table holds the cases about names only. What the log says, which
// files the result folder gains and that nothing else changes are the same whichever front end runs
// it.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "conversion/tree_snapshot.h"
#include "support/temp_folder.h"

namespace rendalix::testing {

// Where a fixture keeps its templates, relative to its root.
inline constexpr std::string_view kTemplatesFolder = "library/templates";

inline constexpr std::string_view kConvertedText = "converted successfully";

// The bytes a result file must hold. Copies share them: the table is copied
// for every test, and some cases expect megabytes. Made from text without a
// cast, so that the table's rows read as text.
class ExpectedBytes {
  public:
    ExpectedBytes(std::string bytes)
        : bytes_(std::make_shared<const std::string>(std::move(bytes))) {}
    ExpectedBytes(const char* bytes) : ExpectedBytes(std::string(bytes)) {}

    const std::string& get() const { return *bytes_; }

  private:
    std::shared_ptr<const std::string> bytes_;
};

using ExpectedFiles = std::map<std::string, ExpectedBytes>;

struct BadInputCase {
    std::string name;
    // Writes the description (bad.ini unless it is named otherwise below)
    // and whatever else the case needs below the root.
    std::function<void(const TempFolder&)> build;
    // Its result text in the log: "{T}" stands for the templates folder and
    // "{R}" for the result folder, both as the front end names them.
    std::string badResult;
    // The files it adds to the result folder, by name, with their bytes.
    ExpectedFiles badResultFiles = {};
    // The result folder, relative to the root.
    std::string resultFolder = "result";
    // The bad template's description file, in the templates folder; its name
    // comes before "good.ini" in a folder's listing.
    std::string description = "bad.ini";
    // The good template's result text.
    std::string goodResult = std::string(kConvertedText);
    // The result folder can't be made: the run ends before any template.
    bool resultFolderFails = false;
    // When not 0, no file may grow beyond this many bytes during the run.
    std::size_t fileSizeLimit = 0;
    // Why this machine can't set the case up; "" when it can.
    std::function<std::string()> unsupportedReason = [] { return std::string(); };
    // What the engine does wrong today, for a case that is skipped until it is
    // mended; "" for a case that passes.
    std::string knownFault = "";
};

void PrintTo(const BadInputCase& testCase, std::ostream* out);

const std::vector<BadInputCase>& BadInputCases();

// Writes good.ini, its document and its static file into the templates folder.
void WriteGoodTemplate(const TempFolder& root);

// Writes a file below the root by its exact name: on Windows through the
// extended-length form, the only one that reaches "con.rtf" or "dot.rtf." as
// the files they are.
void WriteExactly(const TempFolder& root, std::string_view relative, std::string_view bytes);

// Why the case is not run here (a known fault, or what this machine lacks);
// "" when it runs.
std::string SkipReason(const BadInputCase& testCase);

// Builds the case and good.ini beside it; the tree as it then stands.
TreeSnapshot BuildFixture(const BadInputCase& testCase, const TempFolder& root);

// The conversion log as the run leaves it ("\r\n" line ends), with the
// templates and result folders as the front end names them.
std::string ExpectedLog(const BadInputCase& testCase, std::string_view templatesFolder,
                        std::string_view resultFolder);

// What rendalix-convert prints for the same run.
std::string ExpectedPrintedLog(const BadInputCase& testCase, std::string_view templatesFolder,
                               std::string_view resultFolder);

struct OutcomeCounts {
    int converted = 0;
    int skipped = 0;
    int errors = 0;
};

OutcomeCounts ExpectedCounts(const BadInputCase& testCase);

// rendalix-convert's exit code for the case.
int ExpectedExitCode(const BadInputCase& testCase);

// Checks what the run did to the fixture: every entry that stood before
// stands unchanged, the result folder gained exactly the expected files with
// their exact bytes, nothing else appeared anywhere, and no temporary file
// is left.
void ExpectOnlyExpectedResults(const TempFolder& root, const TreeSnapshot& before,
                               const BadInputCase& testCase);

}  // namespace rendalix::testing
