#include "conversion/bad_input_cases.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <fstream>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace rendalix::testing {

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

const std::string kConverted(kConvertedText);
const std::string kSkipped = "skipped (not a polish RTF or HTML report template)";
const std::string kMissingDocument = "failed (template file {T}/BAD.RTF doesn't exist)";
const std::string kUnreadableDocument = "failed (error reading template file {T}/BAD.RTF)";
const std::string kUnreadableDescription = "failed (error reading description file {T}/bad.ini)";
const std::string kResultNotWritten = "failed (error creating result template file {R}/BAD.RTF)";

// The description of a valid RTF template whose document is bad.rtf.
const std::string kBadRtfDescription =
    "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=bad.rtf\r\n";
const std::string kBadRtfDocument = "{\\rtf1 bad}";

std::string InTemplates(std::string_view name) {
    return std::string(kTemplatesFolder) + "/" + std::string(name);
}

std::string RtfGeneralProperties(std::string_view text) {
    return "{\\*\\bkmkstart GENERAL_PROPERTIES}" + std::string(text) +
           "{\\*\\bkmkend GENERAL_PROPERTIES}";
}

// kBadRtfDocument converted with that general properties text.
std::string ConvertedBadRtfWith(std::string_view generalProperties) {
    return "{\\rtf1 bad" + RtfGeneralProperties(generalProperties) + "}";
}

// kBadRtfDocument converted for kBadRtfDescription with `more` sections,
// whose part of the general properties text is `more`.
std::string ConvertedBadRtf(std::string_view more = "") {
    return ConvertedBadRtfWith("[ReportType=PolishRTF;TemplateRTF=bad.rtf;" + std::string(more) +
                               "]");
}

void WriteBadTemplate(const TempFolder& root, std::string_view moreSections = "") {
    root.Write(InTemplates("bad.ini"), kBadRtfDescription + std::string(moreSections));
    root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
}

#ifndef _WIN32
// FIFOs, devices, links, mode bits and files larger than memory: POSIX only.

void ThrowIfFailed(int result, const std::string& what) {
    if (result != 0) throw std::runtime_error(what + ": " + std::strerror(errno));
}

void MakeFifo(const TempFolder& root, const std::string& relative) {
    ThrowIfFailed(mkfifo((root.path() / relative).c_str(), 0644), "mkfifo " + relative);
}

// A character device that never ends when read (the zero device). Where
// device nodes can't be made, a link to the system's own one does the job.
void MakeDevice(const TempFolder& root, const std::string& relative) {
    const fs::path path = root.path() / relative;
    if (mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 5)) == 0) return;
    ThrowIfFailed(symlink("/dev/zero", path.c_str()), "symlink " + relative);
}

// A symbolic link at `relative` (below the root) leading to `target`.
void MakeLink(const TempFolder& root, const std::string& relative, const std::string& target) {
    const fs::path path = root.path() / relative;
    fs::create_directories(path.parent_path());
    ThrowIfFailed(symlink(target.c_str(), path.c_str()), "symlink " + relative);
}

// Two links that lead to each other: `relative` and a partner beside it.
void MakeLinkLoop(const TempFolder& root, const std::string& relative) {
    const fs::path path = root.path() / relative;
    const fs::path partner = path.parent_path() / (path.filename().string() + "-loop");
    ThrowIfFailed(symlink(partner.filename().c_str(), path.c_str()), "symlink " + relative);
    ThrowIfFailed(symlink(path.filename().c_str(), partner.c_str()), "symlink partner");
}

// A file of a terabyte that takes no room on the disk: far more than any
// memory can hold.
void MakeSparseGiant(const TempFolder& root, const std::string& relative) {
    fs::resize_file(root.Write(relative, ""), std::uintmax_t{1} << 40);
}

std::string Utf16LittleEndianWithMark(std::u16string_view text) {
    std::string bytes = "\xFF\xFE";
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// Bytes that look like nothing, the same on every run.
std::string BinaryGarbage(std::size_t size) {
    std::string bytes(size, '\0');
    std::uint32_t state = 0x2545F491u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state >> 24);
    }
    return bytes;
}

// Reading the process's own memory at offset 0 opens fine as a regular file
// and then fails with an I/O error: a document that can't be read whole.
constexpr const char* kUnreadableFile = "/proc/self/mem";

std::string WhyUnreadableFileIsMissing() {
    const int fd = open(kUnreadableFile, O_RDONLY);
    if (fd < 0) return std::string(kUnreadableFile) + " can't be opened here";
    char byte = 0;
    const ssize_t count = read(fd, &byte, 1);
    const int error = errno;
    close(fd);
    return count < 0 && error == EIO ? "" : std::string(kUnreadableFile) + " reads without error";
}

// Description files that are no text or no file at all.
std::vector<BadInputCase> DescriptionCases() {
    constexpr std::size_t kTenMegabytes = 10 * 1024 * 1024;
    return {
        {.name = "BinaryGarbageAsDescription",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), BinaryGarbage(64 * 1024));
             },
         .badResult = kSkipped},
        {.name = "EmptyDescription",
         .build = [](const TempFolder& root) { root.Write(InTemplates("bad.ini"), ""); },
         .badResult = kSkipped},
        {.name = "FolderNamedLikeADescription",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini/inner.ini"), kBadRtfDescription);
             },
         .badResult = kSkipped},
        {.name = "FifoAsDescription",
         .build =
             [](const TempFolder& root) {
                 root.MakeFolder(kTemplatesFolder);
                 MakeFifo(root, InTemplates("bad.ini"));
             },
         .badResult = kSkipped},
        {.name = "DeviceAsDescription",
         .build =
             [](const TempFolder& root) {
                 root.MakeFolder(kTemplatesFolder);
                 MakeDevice(root, InTemplates("bad.ini"));
             },
         .badResult = kSkipped},
        // A description that stands there but can't be read is an error, not
        // an empty file: the template is not skipped.
        {.name = "DescriptionThatCannotBeReadWhole",
         .build =
             [](const TempFolder& root) {
                 root.MakeFolder(kTemplatesFolder);
                 ThrowIfFailed(
                     symlink(kUnreadableFile, (root.path() / InTemplates("bad.ini")).c_str()),
                     "symlink bad.ini");
             },
         .badResult = kUnreadableDescription,
         .unsupportedReason = WhyUnreadableFileIsMissing},
        {.name = "LinkLoopAsDescription",
         .build =
             [](const TempFolder& root) {
                 root.MakeFolder(kTemplatesFolder);
                 MakeLinkLoop(root, InTemplates("bad.ini"));
             },
         .badResult = kSkipped},
        // Not UTF-8: read as Windows-1252.
        {.name = "InvalidUtf8Description",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\nTitle=Caf\xE9 \x80\r\n"
                            "[FileNames]\r\nTemplateRTF=bad.rtf\r\n");
                 root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtfWith("[ReportType=PolishRTF;Title=Caf\xE9 "
                                                            "\\u8364?;TemplateRTF=bad.rtf;]")}}},
        // The stray last byte of a UTF-16 file is dropped.
        {.name = "OddLengthUtf16Description",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            Utf16LittleEndianWithMark(u"[General]\r\nReportType=PolishRTF\r\n"
                                                      u"Title=Z\u00FCrich\r\n[FileNames]\r\n"
                                                      u"TemplateRTF=bad.rtf\r\n") +
                                "[");
                 root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtfWith("[ReportType=PolishRTF;Title=Z\xFC"
                                                            "rich;TemplateRTF=bad.rtf;]")}}},
        // A NUL byte ends a line, as a line break does.
        {.name = "NulBytesInDescription",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\nTitle=A\0B\r\n\0\0\0"
                            "[FileNames]\r\nTemplateRTF=bad.rtf\r\n"s);
                 root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtfWith("[ReportType=PolishRTF;Title=A;B;"
                                                            "TemplateRTF=bad.rtf;]")}}},
        // A file larger than memory can't be read whole: an error, not an
        // empty description.
        {.name = "HugeSparseDescription",
         .build = [](const TempFolder& root) { MakeSparseGiant(root, InTemplates("bad.ini")); },
         .badResult = kUnreadableDescription},
        {.name = "TenMegabyteSectionLine",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription + "[BIG]\r\nField=" +
                                                        std::string(kTenMegabytes, 'x') + "\r\n");
                 root.Write(InTemplates("bad.rtf"),
                            "{\\rtf1 {\\*\\bkmkstart BIG}old{\\*\\bkmkend BIG}}");
             },
         .badResult = kConverted,
         .badResultFiles =
             {{"BAD.RTF", "{\\rtf1 {\\*\\bkmkstart BIG}[Field=" + std::string(kTenMegabytes, 'x') +
                              ";]{\\*\\bkmkend BIG}" +
                              RtfGeneralProperties("[ReportType=PolishRTF;TemplateRTF=bad.rtf;]") +
                              "}"}}},
        {.name = "NamesInOtherLetterCase",
         .build =
             [](const TempFolder& root) {
                 root.Write(
                     InTemplates("bad.ini"),
                     "[GENERAL]\r\nreporttype=polishrtf\r\n[filenames]\r\ntemplatertf=Bad.Rtf\r\n");
                 root.Write(InTemplates("bAD.rTF"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF",
                             ConvertedBadRtfWith("[reporttype=polishrtf;templatertf=Bad.Rtf;]")}}},
        // A Windows-1252 description names a document whose file name is UTF-8.
        {.name = "Windows1252NameOfAUtf8File",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                            "TemplateRTF=caf\xE9.rtf\r\n");
                 root.Write(InTemplates("caf\xC3\xA9.rtf"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"CAF\xC3\xA9.RTF",
                             ConvertedBadRtfWith(
                                 "[ReportType=PolishRTF;TemplateRTF=caf\xE9.rtf;]")}}},
        // The same description next to files whose names hold the Windows-1252
        // byte E9 for "\xC3\xA9", as old zip tools unpack them: the results
        // are named as the description spells them.
        {.name = "Windows1252NamesOfWindows1252Files",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                            "TemplateRTF=caf\xE9.rtf\r\n[StaticFiles]\r\nlogo\xE9.bmp\r\n");
                 root.Write(InTemplates("caf\xE9.rtf"), kBadRtfDocument);
                 root.Write(InTemplates("logo\xE9.bmp"), "logo");
             },
         .badResult = kConverted,
         .badResultFiles = {{"CAF\xC3\xA9.RTF",
                             ConvertedBadRtfWith("[ReportType=PolishRTF;TemplateRTF=caf\xE9.rtf;"
                                                 "StaticFiles=logo\xE9.bmp;]")},
                            {"logo\xC3\xA9.bmp", "logo"}}},
        // A name no path can reach (the engine reads "\\" as a separator) is
        // not offered by the folder listing, so the run sees bad.ini and
        // good.ini only.
        {.name = "BackslashInADescriptionFileName",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write(InTemplates("odd\\name.ini"), kBadRtfDescription);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtf()}}},
        // A DOS end-of-file mark after the last line is no line of the last
        // section (here a bookmark section, read whole into the document).
        {.name = "DosEndOfFileMark",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            kBadRtfDescription + "[NAME]\r\nField=x\r\n\x1A");
                 root.Write(InTemplates("bad.rtf"),
                            "{\\rtf1 {\\*\\bkmkstart NAME}old{\\*\\bkmkend NAME}}");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF",
                             "{\\rtf1 {\\*\\bkmkstart NAME}[Field=x;]{\\*\\bkmkend NAME}" +
                                 RtfGeneralProperties("[ReportType=PolishRTF;"
                                                      "TemplateRTF=bad.rtf;]") +
                                 "}"}}},
        // Vertical tab and form feed are blanks around names, keys and values.
        {.name = "VerticalTabsAndFormFeedsAroundNames",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[\fGeneral\v]\r\n\vReportType\f=\fPolishRTF\v\r\n[FileNames]\r\n"
                            "\fTemplateRTF=\v\fbad.rtf\f\v\r\n");
                 root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtf()}}},
    };
}

// Template documents that are empty, no file, or unreadable.
std::vector<BadInputCase> DocumentCases() {
    return {
        {.name = "EmptyRtfDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 root.Write(InTemplates("bad.rtf"), "");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF",
                             RtfGeneralProperties("[ReportType=PolishRTF;TemplateRTF=bad.rtf;]")}}},
        {.name = "EmptyHtmlDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishHTML\r\n[FileNames]\r\n"
                            "TemplateHtml=bad.html\r\n");
                 root.Write(InTemplates("bad.html"), "");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.HTML",
                             "<a name=\"GENERAL_PROPERTIES\">[ReportType=PolishHTML;"
                             "TemplateHtml=bad.html;]</a>"}}},
        {.name = "FolderNamedLikeADocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 root.Write(InTemplates("bad.rtf/inner.rtf"), kBadRtfDocument);
             },
         .badResult = kMissingDocument},
        {.name = "FifoAsDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 MakeFifo(root, InTemplates("bad.rtf"));
             },
         .badResult = kMissingDocument},
        {.name = "DeviceAsDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 MakeDevice(root, InTemplates("bad.rtf"));
             },
         .badResult = kMissingDocument},
        {.name = "LinkLoopAsDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 MakeLinkLoop(root, InTemplates("bad.rtf"));
             },
         .badResult = kMissingDocument},
        {.name = "DocumentThatCannotBeReadWhole",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 ThrowIfFailed(
                     symlink(kUnreadableFile, (root.path() / InTemplates("bad.rtf")).c_str()),
                     "symlink bad.rtf");
             },
         .badResult = kUnreadableDocument,
         .unsupportedReason = WhyUnreadableFileIsMissing},
        // Longer than a file name may be: the document can't be opened.
        {.name = "DocumentNameTooLongForTheFileSystem",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" +
                                std::string(300, 'n') + ".rtf\r\n");
             },
         .badResult = "failed (template file {T}/" + std::string(300, 'N') + ".RTF doesn't exist)"},
        // A document larger than memory can't be read whole.
        {.name = "HugeSparseDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 MakeSparseGiant(root, InTemplates("bad.rtf"));
             },
         .badResult = kUnreadableDocument},
    };
}

// Static files that are empty, no file, or outside the template's folder.
std::vector<BadInputCase> StaticFileCases() {
    const auto staticFileCase = [](std::string name,
                                   std::function<void(const TempFolder&)> makeStaticFile) {
        return BadInputCase{
            .name = std::move(name),
            .build =
                [makeStaticFile](const TempFolder& root) {
                    WriteBadTemplate(root, "[StaticFiles]\r\nstatic.dat\r\n");
                    makeStaticFile(root);
                },
            .badResult = kConverted,
            .badResultFiles = {{"BAD.RTF", ConvertedBadRtf("StaticFiles=static.dat;")}}};
    };
    BadInputCase emptyStaticFile = staticFileCase("EmptyStaticFile", [](const TempFolder& root) {
        root.Write(InTemplates("static.dat"), "");
    });
    emptyStaticFile.badResultFiles.insert_or_assign("static.dat", "");
    return {
        emptyStaticFile,
        staticFileCase("FolderAsStaticFile",
                       [](const TempFolder& root) {
                           root.Write(InTemplates("static.dat/inner.txt"), "inner");
                       }),
        staticFileCase("FifoAsStaticFile",
                       [](const TempFolder& root) { MakeFifo(root, InTemplates("static.dat")); }),
        staticFileCase("DeviceAsStaticFile",
                       [](const TempFolder& root) { MakeDevice(root, InTemplates("static.dat")); }),
        staticFileCase(
            "LinkLoopAsStaticFile",
            [](const TempFolder& root) { MakeLinkLoop(root, InTemplates("static.dat")); }),
        // Each climbing line names a file that exists, at a target whose
        // folder exists, so only the check of the line itself keeps the copy
        // out of the folder above the result folder.
        {.name = "StaticFilesClimbingOutOfTheResultFolder",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root,
                                  "[StaticFiles]\r\n../escape.txt\r\n..\\escape.txt\r\n"
                                  "sub/../../escape.txt\r\n./../escape.txt\r\nkept.txt\r\n");
                 root.Write("library/escape.txt", "must stay in the library");
                 root.Write(InTemplates("sub/placeholder.txt"), "");
                 root.Write(InTemplates("kept.txt"), "kept");
                 root.MakeFolder("result/sub");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF",
                             ConvertedBadRtf("StaticFiles=../escape.txt,..\\\\escape.txt,"
                                             "sub/../../escape.txt,./../escape.txt,kept.txt;")},
                            {"kept.txt", "kept"}}},
        // The line stays inside by its text, but the result folder's "sub"
        // leads outside: nothing is copied there.
        {.name = "StaticFileBelowALinkedFolder",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root, "[StaticFiles]\r\nsub/x.txt\r\n");
                 root.Write(InTemplates("sub/x.txt"), "x");
                 root.MakeFolder("outside");
                 MakeLink(root, "result/sub", "../outside");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtf("StaticFiles=sub/x.txt;")}}},
        // A dangling link where the static file goes is not followed.
        {.name = "StaticFileAtADanglingLink",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root, "[StaticFiles]\r\nstatic.dat\r\n");
                 root.Write(InTemplates("static.dat"), "static");
                 root.MakeFolder("outside");
                 MakeLink(root, "result/static.dat", "../outside/static.dat");
             },
         .badResult = kConverted,
         .badResultFiles = {{"BAD.RTF", ConvertedBadRtf("StaticFiles=static.dat;")}}},
    };
}

// Result folders and result template files that can't be written.
std::vector<BadInputCase> ResultCases() {
    const std::string goodNotWritten = "failed (error creating result template file {R}/GOOD.RTF)";
    return {
        // It exists, so it counts as made, but nothing can be written into it.
        {.name = "ResultFolderIsAFile",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write("result", "a file where the result folder should be");
             },
         .badResult = kResultNotWritten,
         .goodResult = goodNotWritten},
        {.name = "ResultFolderBelowAFile",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write("blocker", "a file where a folder of the result path should be");
             },
         .badResult = "",
         .resultFolder = "blocker/result",
         .resultFolderFails = true},
        {.name = "ResultFileNameTakenByAFolder",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write("result/BAD.RTF/keep.txt", "keep");
             },
         .badResult = kResultNotWritten},
        // The tests run as root; the engine goes by the mode bits all the same.
        {.name = "ReadOnlyResultFile",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 fs::permissions(root.Write("result/BAD.RTF", "old result"), fs::perms(0444));
             },
         .badResult = kResultNotWritten},
        {.name = "FifoAsResultFile",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.MakeFolder("result");
                 MakeFifo(root, "result/BAD.RTF");
             },
         .badResult = kResultNotWritten},
        {.name = "LinkLoopAsResultFile",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.MakeFolder("result");
                 MakeLinkLoop(root, "result/BAD.RTF");
             },
         .badResult = kResultNotWritten},
        // The disk fills up while the result is written: the old result stays.
        {.name = "WriteFailsHalfway",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"), kBadRtfDescription);
                 root.Write(InTemplates("bad.rtf"), "{\\rtf1 " + std::string(20000, 'x') + "}");
                 root.Write("result/BAD.RTF", "old result");
             },
         .badResult = kResultNotWritten,
         .fileSizeLimit = 4096},
        // A link is never followed: the file it leads to stays as it is.
        {.name = "ResultFileIsALinkToAFileOutside",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write("outside/victim.rtf", "must stay");
                 MakeLink(root, "result/BAD.RTF", "../outside/victim.rtf");
             },
         .badResult = kResultNotWritten},
        {.name = "ResultFileIsALinkInOtherLetterCase",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.Write("outside/victim.rtf", "must stay");
                 MakeLink(root, "result/bad.rtf", "../outside/victim.rtf");
             },
         .badResult = kResultNotWritten},
        // Another name of the template document itself.
        {.name = "ResultFileIsAHardLinkOfTheDocument",
         .build =
             [](const TempFolder& root) {
                 WriteBadTemplate(root);
                 root.MakeFolder("result");
                 ThrowIfFailed(link((root.path() / InTemplates("bad.rtf")).c_str(),
                                    (root.path() / "result/BAD.RTF").c_str()),
                               "link BAD.RTF");
             },
         .badResult = kResultNotWritten},
    };
}

// A run never replaces a file it reads: the result folder is the templates
// folder.
std::vector<BadInputCase> SourceCases() {
    const std::string goodNotWritten = "failed (error creating result template file {R}/GOOD.RTF)";
    return {
        {.name = "ResultFolderIsTheTemplatesFolder",
         .build = [](const TempFolder& root) { WriteBadTemplate(root); },
         .badResult = kResultNotWritten,
         .resultFolder = std::string(kTemplatesFolder),
         .goodResult = goodNotWritten},
        {.name = "DescriptionNamingItselfAsItsDocument",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                            "TemplateRTF=bad.ini\r\n");
             },
         .badResult = "failed (error creating result template file {R}/BAD.INI)",
         .resultFolder = std::string(kTemplatesFolder),
         .goodResult = goodNotWritten},
        // The result would take the place of the next template's description.
        {.name = "ResultNamedLikeAnotherDescriptionOfTheRun",
         .build =
             [](const TempFolder& root) {
                 root.Write(InTemplates("bad.ini"),
                            "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                            "TemplateRTF=copies/good.ini\r\n");
                 root.Write(InTemplates("copies/good.ini"), "[copy]\r\n");
             },
         .badResult = "failed (error creating result template file {R}/GOOD.INI)",
         .resultFolder = std::string(kTemplatesFolder),
         .goodResult = goodNotWritten},
    };
}

#endif

// Names that Windows' old path rules take for devices, or shorten by their
// trailing dot or blank, as files from Linux servers and archives have them:
// each is the file of that name on every system.
std::vector<BadInputCase> FileNameCases() {
    std::vector<BadInputCase> cases;
    const std::pair<std::string, std::string> documentNames[] = {
        {"Con", "con.rtf"}, {"Nul", "nul.rtf"}, {"Com1", "COM1.rtf"}, {"Aux", "aux.rtf"}};
    for (const auto& [name, documentName] : documentNames) {
        // A copy the lambda can capture: clang 14 captures no structured binding.
        const std::string document = documentName;
        std::string upperCased = document;
        for (char& c : upperCased) c = static_cast<char>(std::toupper(c));
        cases.push_back(
            {.name = "DocumentNamed" + name,
             .build =
                 [document](const TempFolder& root) {
                     root.Write(InTemplates("bad.ini"),
                                "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=" +
                                    document + "\r\n");
                     WriteExactly(root, InTemplates(document), kBadRtfDocument);
                 },
             .badResult = kConverted,
             .badResultFiles = {{upperCased, ConvertedBadRtfWith("[ReportType=PolishRTF;"
                                                                 "TemplateRTF=" +
                                                                 document + ";]")}}});
    }
    cases.push_back({.name = "DescriptionNamedCon",
                     .build =
                         [](const TempFolder& root) {
                             WriteExactly(root, InTemplates("CON.ini"), kBadRtfDescription);
                             root.Write(InTemplates("bad.rtf"), kBadRtfDocument);
                         },
                     .badResult = kConverted,
                     .badResultFiles = {{"BAD.RTF", ConvertedBadRtf()}},
                     .description = "CON.ini"});
    cases.push_back({.name = "StaticFilesNamedLikeDevices",
                     .build =
                         [](const TempFolder& root) {
                             WriteBadTemplate(root, "[StaticFiles]\r\nNUL\r\nAUX.txt\r\n");
                             WriteExactly(root, InTemplates("NUL"), "nul");
                             WriteExactly(root, InTemplates("AUX.txt"), "aux");
                         },
                     .badResult = kConverted,
                     .badResultFiles = {{"BAD.RTF", ConvertedBadRtf("StaticFiles=NUL,AUX.txt;")},
                                        {"NUL", "nul"},
                                        {"AUX.txt", "aux"}}});
    // Only "dot.rtf" and "sp.rtf" stand there.
    cases.push_back({.name = "DocumentNamedWithATrailingDot",
                     .build =
                         [](const TempFolder& root) {
                             root.Write(InTemplates("bad.ini"),
                                        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                                        "TemplateRTF=dot.rtf.\r\n");
                             root.Write(InTemplates("dot.rtf"), kBadRtfDocument);
                         },
                     .badResult = "failed (template file {T}/DOT.RTF. doesn't exist)"});
    cases.push_back({.name = "DocumentNamedWithATrailingBlank",
                     .build =
                         [](const TempFolder& root) {
                             root.Write(InTemplates("bad.ini"),
                                        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                                        "TemplateRTF=\"sp.rtf \"\r\n");
                             root.Write(InTemplates("sp.rtf"), kBadRtfDocument);
                         },
                     .badResult = "failed (template file {T}/SP.RTF  doesn't exist)"});
    // "dot.rtf." is read, not "dot.rtf" beside it, and its kind is the one
    // its name gives (neither RTF nor HTML).
    cases.push_back({.name = "DocumentWhoseNameEndsWithADot",
                     .build =
                         [](const TempFolder& root) {
                             root.Write(InTemplates("bad.ini"),
                                        "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\n"
                                        "TemplateRTF=dot.rtf.\r\n");
                             WriteExactly(root, InTemplates("dot.rtf."), "{\\rtf1 dot}");
                             root.Write(InTemplates("dot.rtf"), kBadRtfDocument);
                         },
                     .badResult = kConverted,
                     .badResultFiles = {{"DOT.RTF.",
                                         "[ReportType=PolishRTF;TemplateRTF=dot.rtf.;]"
                                         "{\\rtf1 dot}"}}});
    return cases;
}

std::string Substituted(std::string text, std::string_view templatesFolder,
                        std::string_view resultFolder) {
#ifdef _WIN32
    // The separator the engine puts after a folder.
    for (std::size_t at = text.find("}/"); at != std::string::npos; at = text.find("}/", at)) {
        text[at + 1] = '\\';
    }
#endif
    const std::pair<std::string_view, std::string_view> replacements[] = {{"{T}", templatesFolder},
                                                                          {"{R}", resultFolder}};
    for (const auto& [placeholder, value] : replacements) {
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, placeholder.size(), value);
        }
    }
    return text;
}

void Count(std::string_view result, OutcomeCounts& counts) {
    if (result.starts_with("converted")) ++counts.converted;
    if (result.starts_with("skipped")) ++counts.skipped;
    if (result.starts_with("failed")) ++counts.errors;
}

ExpectedFiles ExpectedResultFiles(const BadInputCase& testCase) {
    if (testCase.resultFolderFails) return {};
    ExpectedFiles files = testCase.badResultFiles;
    if (testCase.goodResult == kConvertedText) {
        files.insert_or_assign(
            "GOOD.RTF",
            "{\\rtf1 {\\*\\bkmkstart NAME}[Field=Name;]{\\*\\bkmkend NAME}" +
                RtfGeneralProperties(
                    "[ReportType=PolishRTF;TemplateRTF=good.rtf;StaticFiles=good.txt;]") +
                "}");
        files.insert_or_assign("good.txt", "good static");
    }
    return files;
}

bool IsInside(std::string_view path, std::string_view folder) {
    return path == folder ||
           (path.starts_with(folder) && path.size() > folder.size() && path[folder.size()] == '/');
}

}  // namespace

void PrintTo(const BadInputCase& testCase, std::ostream* out) {
    *out << testCase.name;
}

const std::vector<BadInputCase>& BadInputCases() {
    static const std::vector<BadInputCase> cases = [] {
        std::vector<BadInputCase> all;
#ifdef _WIN32
        for (auto part : {FileNameCases}) {
#else
        for (auto part : {DescriptionCases, DocumentCases, StaticFileCases, ResultCases,
                          SourceCases, FileNameCases}) {
#endif
            for (BadInputCase& testCase : part()) all.push_back(std::move(testCase));
        }
        return all;
    }();
    return cases;
}

void WriteGoodTemplate(const TempFolder& root) {
    root.Write(InTemplates("good.ini"),
               "[General]\r\nReportType=PolishRTF\r\n[FileNames]\r\nTemplateRTF=good.rtf\r\n"
               "[StaticFiles]\r\ngood.txt\r\n[NAME]\r\nField=Name\r\n");
    root.Write(InTemplates("good.rtf"), "{\\rtf1 {\\*\\bkmkstart NAME}x{\\*\\bkmkend NAME}}");
    root.Write(InTemplates("good.txt"), "good static");
}

void WriteExactly(const TempFolder& root, std::string_view relative, std::string_view bytes) {
#ifdef _WIN32
    const fs::path inRoot(relative);
    if (inRoot.has_parent_path()) root.MakeFolder(inRoot.parent_path().string());
    fs::path path = root.path() / inRoot;
    path.make_preferred();
    std::ofstream out(fs::path(L"\\\\?\\" + path.native()), std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) throw std::runtime_error("can't write " + path.string());
#else
    root.Write(relative, bytes);
#endif
}

std::string SkipReason(const BadInputCase& testCase) {
    if (!testCase.knownFault.empty()) return "known fault: " + testCase.knownFault;
    return testCase.unsupportedReason();
}

TreeSnapshot BuildFixture(const BadInputCase& testCase, const TempFolder& root) {
    testCase.build(root);
    WriteGoodTemplate(root);
    return SnapshotTree(root.path());
}

std::string ExpectedLog(const BadInputCase& testCase, std::string_view templatesFolder,
                        std::string_view resultFolder) {
    if (testCase.resultFolderFails) {
        return "\r\nFolder for result " + std::string(resultFolder) + " can't be created";
    }
    const OutcomeCounts counts = ExpectedCounts(testCase);
    return Substituted("Converting polish report templates:\r\n" + testCase.description + ": " +
                           testCase.badResult + "\r\ngood.ini: " + testCase.goodResult,
                       templatesFolder, resultFolder) +
           "\r\n----\r\nConversion finished: " + std::to_string(counts.converted) +
           " converted successfully, " + std::to_string(counts.skipped) + " skipped, " +
           std::to_string(counts.errors) + " errors";
}

std::string ExpectedPrintedLog(const BadInputCase& testCase, std::string_view templatesFolder,
                               std::string_view resultFolder) {
    // The program prints the first line before it finds that the folder
    // can't be made; the log then starts afresh.
    std::string printed =
        testCase.resultFolderFails ? "Converting polish report templates:" : std::string();
    const std::string log = ExpectedLog(testCase, templatesFolder, resultFolder);
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == '\r' && i + 1 < log.size() && log[i + 1] == '\n') continue;
        printed += log[i];
    }
    return printed + "\n";
}

OutcomeCounts ExpectedCounts(const BadInputCase& testCase) {
    OutcomeCounts counts;
    if (testCase.resultFolderFails) return counts;
    Count(testCase.badResult, counts);
    Count(testCase.goodResult, counts);
    return counts;
}

int ExpectedExitCode(const BadInputCase& testCase) {
    return testCase.resultFolderFails || ExpectedCounts(testCase).errors > 0 ? 1 : 0;
}

void ExpectOnlyExpectedResults(const TempFolder& root, const TreeSnapshot& before,
                               const BadInputCase& testCase) {
    const TreeSnapshot after = SnapshotTree(root.path());
    for (const auto& [path, entry] : before) {
        const auto found = after.find(path);
        if (found == after.end()) {
            ADD_FAILURE() << path << " is gone";
        } else {
            EXPECT_EQ(found->second, entry) << path << " has changed";
        }
    }

    const ExpectedFiles expectedFiles = ExpectedResultFiles(testCase);
    const std::string& resultFolder = testCase.resultFolder;
    for (const auto& [path, entry] : after) {
        EXPECT_FALSE(IsTemporaryName(fs::path(path).filename().string()))
            << "temporary file left: " << path;
        if (before.contains(path)) continue;
        if (path == resultFolder) {
            EXPECT_EQ(entry.kind, "folder") << path;
        } else if (!IsInside(path, resultFolder)) {
            ADD_FAILURE() << "written outside the result folder: " << path;
        } else if (!expectedFiles.contains(path.substr(resultFolder.size() + 1))) {
            ADD_FAILURE() << "unexpected result: " << path;
        }
    }
    for (const auto& [name, bytes] : expectedFiles) {
        const std::string path = resultFolder + "/" + name;
        const auto found = after.find(path);
        if (found == after.end() || found->second.kind != "file") {
            ADD_FAILURE() << "no result file " << path;
            continue;
        }
        ExpectSameBytes(FileBytes(root.path() / path), bytes.get(), path);
    }
}

}  // namespace rendalix::testing
