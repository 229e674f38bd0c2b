/*
 * Builds synthetic RTF and HTML documents, with matching description texts and section maps, whose
 * content depends on the arguments alone. Document does the work for both formats: a Kind supplies
 * the markup and a Filler pads the pictures towards the wanted size. BookmarkName ties the results
 * together, since documents, descriptions and maps take their names from it and an index means the
 * same bookmark in each. SectionLines likewise feeds both DescriptionText and SectionMap.
 */
#include "bench_documents.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace rendalix::bench {

namespace {

constexpr std::size_t kMaxPictures = 10;
constexpr std::size_t kPictureLine = 128;  // picture bytes per line

// Deterministic filler: the same document every run.
class Filler {
  public:
    std::uint32_t Next() {
        // A xorshift step: a state of zero would stay zero for good, so the seed must not be zero.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

    // `count` bytes drawn from `alphabet`, broken into lines.
    void Append(std::string& out, std::size_t count, std::string_view alphabet) {
        for (std::size_t i = 0; i < count; ++i) {
            out += alphabet[Next() % alphabet.size()];
            if ((i + 1) % kPictureLine == 0) out += "\r\n";
        }
    }

  private:
    std::uint32_t state_ = 2463534242u;
};

constexpr std::string_view kHexDigits = "0123456789abcdef";
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

struct Kind {
    std::string_view header;
    // Called twice for each bookmark index, once to measure and once to write, so it must return
    // the same text both times.
    std::string (*paragraph)(std::size_t);
    std::string_view pictureStart;
    std::string_view pictureDigits;
    std::string_view pictureEnd;
    std::string_view trailer;
};

std::string RtfParagraph(std::size_t i) {
    const std::string name = BookmarkName(i);
    return "{\\pard\\plain\\f0\\fs20 Field " + std::to_string(i) + ": {\\*\\bkmkstart " + name +
           "}old value{\\*\\bkmkend " + name + "} of the report\\par}\r\n";
}

std::string HtmlParagraph(std::size_t i) {
    const std::string name = BookmarkName(i);
    return "<p class=\"field\">Field " + std::to_string(i) + ": <a name=\"" + name +
           "\">old value</a> of the report</p>\r\n";
}

const Kind kRtf = {
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\viewkind4\\uc1\r\n",
    RtfParagraph,
    "{\\pict\\pngblip\\picw2000\\pich1500\\picwgoal11340\\pichgoal8505\r\n",
    kHexDigits,
    "}\r\n",
    "}\r\n",
};

const Kind kHtml = {
    "<html>\r\n<head><meta http-equiv=\"Content-Type\" content=\"text/html; "
    "charset=iso-8859-1\"><title>Report</title></head>\r\n<body>\r\n",
    HtmlParagraph,
    "<p><img alt=\"picture\" src=\"data:image/png;base64,\r\n",
    kBase64Digits,
    "\"></p>\r\n",
    "</body>\r\n</html>\r\n",
};

std::string Document(const Kind& kind, std::size_t size, std::size_t bookmarks) {
    std::size_t textSize = kind.header.size() + kind.trailer.size();
    for (std::size_t i = 0; i < bookmarks; ++i) textSize += kind.paragraph(i).size();
    // At least one, even without bookmarks, because the room is divided by this number below.
    const std::size_t pictures = std::max<std::size_t>(1, std::min(kMaxPictures, bookmarks));
    const std::size_t frame = kind.pictureStart.size() + kind.pictureEnd.size();
    // The test makes sure the frames fit too, but they are not subtracted here: each picture's
    // share pays for its own frame below. With no room the document is text only and may exceed
    // the size.
    const std::size_t room = size > textSize + pictures * frame ? size - textSize : 0;
    // Line breaks take 2 of every kPictureLine + 2 bytes.
    const std::size_t digitsPerPicture =
        room / pictures > frame ? (room / pictures - frame) * kPictureLine / (kPictureLine + 2) : 0;

    std::string document;
    document.reserve(std::max(size, textSize) + 1024);
    document += kind.header;
    // One filler serves the whole document, so its pictures continue one sequence instead of
    // repeating the same digits.
    Filler filler;
    std::size_t picturesWritten = 0;
    // One pass more than there are paragraphs, so that a picture can also follow the last one.
    // With 30 bookmarks and 10 pictures, the first comes before paragraph 0, the second before
    // paragraph 4 (1 * 31 <= 4 * 10) and the third before paragraph 7.
    for (std::size_t i = 0; i <= bookmarks; ++i) {
        // Pictures stand evenly between the paragraphs.
        while (digitsPerPicture > 0 && picturesWritten < pictures &&
               picturesWritten * (bookmarks + 1) <= i * pictures) {
            document += kind.pictureStart;
            filler.Append(document, digitsPerPicture, kind.pictureDigits);
            document += kind.pictureEnd;
            ++picturesWritten;
        }
        if (i < bookmarks) document += kind.paragraph(i);
    }
    document += kind.trailer;
    return document;
}

}  // namespace

std::string BookmarkName(std::size_t index) {
    char name[16];
    // Five digits are a minimum width: index 99,999 gives "B100000". The buffer holds the letter,
    // up to 14 digits and the closing NUL.
    std::snprintf(name, sizeof name, "B%05zu", index + 1);
    return name;
}

std::string RtfDocument(std::size_t size, std::size_t bookmarks) {
    return Document(kRtf, size, bookmarks);
}

std::string HtmlDocument(std::size_t size, std::size_t anchors) {
    return Document(kHtml, size, anchors);
}

std::vector<std::u16string> SectionLines(std::size_t bookmark, std::size_t lines) {
    const std::string name = BookmarkName(bookmark);
    std::vector<std::u16string> result;
    for (std::size_t i = 0; i < lines; ++i) {
        const std::string line = "Line" + std::to_string(i) + "=value " + std::to_string(i) +
                                 " of " + name + ", C:\\Reports\\Pictures\\" + name + ".bmp";
        // Widens char by char, which is right only while the line is pure ASCII.
        result.emplace_back(line.begin(), line.end());
    }
    return result;
}

std::string DescriptionText(const std::string& documentFile, bool html, std::size_t bookmarks,
                            const std::vector<std::string>& staticFiles) {
    constexpr std::size_t kPictureSections = 10;
    constexpr std::size_t kLinesPerSection = 4;
    std::string ini;
    const auto line = [&](const std::string& text) { ini += text + "\r\n"; };
    line("[General]");
    line(std::string("ReportType=") + (html ? "PolishHTML" : "PolishRTF"));
    // Without a dot rfind returns npos, and the title is the whole file name.
    line("Title=Report " + documentFile.substr(0, documentFile.rfind('.')));
    line("Author=Benchmark");
    line("[FileNames]");
    line(std::string(html ? "TemplateHtml=" : "TemplateRTF=") + documentFile);
    line("[StaticFiles]");
    for (const std::string& file : staticFiles) line(file);
    for (std::size_t i = 0; i < bookmarks; ++i) {
        // A picture section names its bookmark in a "Bookmark=" line: index 0 gives [Picture0]
        // with Bookmark=B00001. From index 10 on, the section's own name is the bookmark, starting
        // with [B00011].
        if (i < kPictureSections) {
            line("[Picture" + std::to_string(i) + "]");
            line("Bookmark=" + BookmarkName(i));
        } else {
            line("[" + BookmarkName(i) + "]");
        }
        for (const std::u16string& text : SectionLines(i, kLinesPerSection)) {
            line(std::string(text.begin(), text.end()));  // the lines are ASCII
        }
    }
    return ini;
}

testing::OwnedSections SectionMap(std::size_t bookmarks, std::size_t lines) {
    testing::OwnedSections sections;
    for (std::size_t i = 0; i < bookmarks; ++i) {
        const std::string name = BookmarkName(i);
        // Unlike a picture section in DescriptionText, these lines hold no "Bookmark=" line.
        sections.Add(std::u16string(name.begin(), name.end()), SectionLines(i, lines));
    }
    return sections;
}

}  // namespace rendalix::bench
