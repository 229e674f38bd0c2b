// rendalix-bench-templates: writes the templates that bench/compare.sh
// converts and copies.
//
//   rendalix-bench-templates library DIR COUNT DOCUMENT_BYTES
//     COUNT templates: description file, document with 30 bookmarks (10
//     picture sections, 20 bookmark sections) and 3 static files each; every
//     fifth template is HTML, the others RTF.
//   rendalix-bench-templates large DIR rtf|html DOCUMENT_BYTES BOOKMARKS
//     One template whose description names every bookmark of the document.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "bench_documents.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStaticFileBytes = 4096;

// Replaces a file that is already there. Binary mode keeps the "\r\n" of the generated texts as it
// is on every platform.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Also reports a failed open: the stream is then in a failed state and the write does nothing.
    if (!out) throw std::runtime_error("can't write " + path.string());
}

struct Template {
    std::string name;  // file names without extension
    bool html = false;
    std::size_t documentBytes = 0;
    std::size_t bookmarks = 0;
    // Names relative to the template's folder; they are listed in the description and created as
    // files.
    std::vector<std::string> staticFiles;
};

// The description refers to the document by this name and the document is saved under it, so both
// uses must go through here.
std::string DocumentFile(const Template& t) {
    return t.name + (t.html ? ".htm" : ".rtf");
}

// Writes the description as NAME.ini, then the document it names, then the static files it lists.
// The folder must exist.
void WriteTemplate(const fs::path& folder, const Template& t) {
    WriteFile(folder / (t.name + ".ini"), rendalix::bench::DescriptionText(
                                              DocumentFile(t), t.html, t.bookmarks, t.staticFiles));
    WriteFile(folder / DocumentFile(t),
              t.html ? rendalix::bench::HtmlDocument(t.documentBytes, t.bookmarks)
                     : rendalix::bench::RtfDocument(t.documentBytes, t.bookmarks));
    for (const std::string& file : t.staticFiles) {
        WriteFile(folder / file, std::string(kStaticFileBytes, 'S'));
    }
}

void WriteLibrary(const fs::path& folder, std::size_t count, std::size_t documentBytes) {
    for (std::size_t i = 1; i <= count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "T%04zu", i);
        // Filled by position, so the order of Template's fields matters. Counting starts at 1, so
        // T0005 and T0010 are the first HTML templates.
        Template t{name, i % 5 == 0, documentBytes, 30, {}};
        for (const char* file : {"_logo.bmp", "_header.gif", "_footer.txt"}) {
            // The template's name in front keeps the templates, which share one folder, from
            // overwriting each other's static files.
            t.staticFiles.push_back(t.name + file);
        }
        WriteTemplate(folder, t);
    }
}

// Exit code 2 marks a wrong command line, as opposed to 1 for a run that failed.
int Usage() {
    std::cerr << "usage: rendalix-bench-templates library DIR COUNT DOCUMENT_BYTES\n"
                 "       rendalix-bench-templates large DIR rtf|html DOCUMENT_BYTES BOOKMARKS\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        if (args.size() == 4 && args[0] == "library") {
            fs::create_directories(args[1]);
            // stoul throws when an argument doesn't start with a number; the handler below turns
            // that into a message and exit code 1.
            WriteLibrary(args[1], std::stoul(args[2]), std::stoul(args[3]));
            return 0;
        }
        if (args.size() == 5 && args[0] == "large" && (args[2] == "rtf" || args[2] == "html")) {
            fs::create_directories(args[1]);
            // No static files here, so the description's [StaticFiles] section stays empty.
            WriteTemplate(
                args[1],
                Template{"large", args[2] == "html", std::stoul(args[3]), std::stoul(args[4]), {}});
            return 0;
        }
    } catch (const std::exception& e) {
        std::cerr << "rendalix-bench-templates: " << e.what() << "\n";
        return 1;
    }
    // Reached when the mode, the number of arguments or the format word matches neither form.
    return Usage();
}
