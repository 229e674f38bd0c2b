// The round trip: convert, then check the result against the description.
// On the examples and on real documents (every bookmark described, with
// plain values and with values that need escaping).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "conversion/round_trip_property.h"
#include "description/description_analysis.h"
#include "description/description_file.h"
#include "document/document_conversion.h"
#include "document/new_form_reading.h"
#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace rendalix::testing {
namespace {

namespace fs = std::filesystem;
using document::DocumentKind;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

DocumentKind KindOf(const fs::path& path) {
    return path.extension() == ".rtf" ? DocumentKind::Rtf : DocumentKind::Html;
}

std::vector<std::string> Converted(const std::string& document, DocumentKind kind,
                                   const description::DescriptionFile& description) {
    description::BookmarkSectionMap map;
    description::GeneralPropertiesText general;
    description::AnalyseDescriptionAndBookmarks(map, description, general);
    const std::string result = document::ConvertDocument(document, kind, map, general).Joined();
    return RoundTripViolations(document, kind, map, general.Joined(), result);
}

TEST(RoundTripTest, EveryExampleArrivesInItsBookmarks) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(RENDALIX_EXAMPLES_FOLDER)) {
        if (entry.path().extension() != ".ini") continue;
        platform::FileContext files;
        const auto description =
            description::DescriptionFile::Load(files, platform::FromNativePath(entry.path()));
        std::u16string name = description.ReadKeyValue(u"FileNames", u"TemplateRTF");
        if (name.empty()) name = description.ReadKeyValue(u"FileNames", u"TemplateHtml");
        if (name.empty()) continue;
        const fs::path document = entry.path().parent_path() / platform::Utf16ToUtf8(name);
        // A skipped template (notes.ini) names no document that is there.
        if (!fs::is_regular_file(document)) continue;
        EXPECT_EQ(Converted(ReadBytes(document), KindOf(document), description),
                  std::vector<std::string>{})
            << entry.path();
        ++checked;
    }
    EXPECT_GE(checked, 2);
}

// Lines of every kind that the conversion escapes, per document kind.
const char* const kRtfLines[] = {"Field=Customer.Name",
                                 "Path=C:\\Reports\\x.rpt",
                                 "Format={0:N2}",
                                 "Dir=D:\\footer",
                                 "Mask=C:\\*.rtf",
                                 "Mark={\\*\\bkmkstart NEXT}",
                                 "End={\\*\\bkmkend TOTAL}",
                                 "Open={x",
                                 "Close=x}",
                                 "Latin=\xc3\xa9\xc3\xbc",
                                 "Euro=\xe2\x82\xac",
                                 "Tail=\\"};
const char* const kHtmlLines[] = {"Field=Customer.Name", "Bold=<b>x</b>",      "Amp=a & b &amp; c",
                                  "Code=<script>x",      "Quote=<b title=\">", "Open=a<b && c>d",
                                  "Note=<!-- x",         "Latin=\xc3\xa9",     "Euro=\xe2\x82\xac"};

std::string Description(DocumentKind kind, const std::vector<std::string>& names) {
    std::string ini =
        "[General]\nReportType=PolishRTF\nTitle=Real {document} & <more>\n"
        "[FileNames]\nTemplateRTF=x\n[StaticFiles]\na.png\n[Picture0]\n";
    ini += "Bookmark=" + (names.empty() ? std::string("P") : names.front()) + "\nWidth=4\n";
    for (const std::string& name : names) {
        ini += "[" + name + "]\n";
        // The bookmark's own end marker, which would end its content early.
        if (kind == DocumentKind::Rtf) {
            for (const char* line : kRtfLines) ini += std::string(line) + "\n";
            ini += "Own={\\*\\bkmkend " + name + "}\n";
        } else {
            for (const char* line : kHtmlLines) ini += std::string(line) + "\n";
            ini += "Own=x</a>y\n";
        }
    }
    // A typo'd section is reported by the check but no violation.
    return ini + "[NO_SUCH_BOOKMARK]\nField=x\n";
}

TEST(RoundTripTest, EveryBookmarkOfRealDocumentsArrivesWithValuesThatNeedEscaping) {
    int checked = 0;
    for (const auto& entry : fs::directory_iterator(RENDALIX_REAL_DOCUMENTS_FOLDER)) {
        const fs::path& path = entry.path();
        if (path.extension() != ".rtf" && path.extension() != ".html") continue;
        const std::string document = ReadBytes(path);
        const DocumentKind kind = KindOf(path);
        std::vector<std::string> names;
        for (std::string& name : document::DocumentBookmarkNames(document, kind)) {
            // Names that an INI section header holds as they are (ASCII, so
            // that the description reads as UTF-8).
            const bool ascii = std::all_of(name.begin(), name.end(), [](char c) {
                return c > ' ' && c < 0x7F && c != '[' && c != ']' && c != ';';
            });
            if (ascii && !name.empty()) {
                names.push_back(std::move(name));
            }
        }
        // Some producers write no bookmark that the conversion fills
        // (doxygen's pages): nothing to carry there.
        if (names.empty()) continue;
        const auto description = description::DescriptionFile::FromBytes(Description(kind, names));
        EXPECT_EQ(Converted(document, kind, description), std::vector<std::string>{}) << path;
        ++checked;
    }
    EXPECT_GE(checked, 10);
}

}  // namespace
}  // namespace rendalix::testing
