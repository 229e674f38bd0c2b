/*
 * Turns raw fuzzer bytes into a test case: a template document, a general properties text and
 * lines of awkward text for the template's names. Every choice takes the next byte from one shared
 * ByteSource, so the same input builds the same case, and the order of the reads is the input
 * format. Adding, dropping or moving a read changes what the later bytes mean. An input that runs
 * out reads as zeros, so even an empty one gives a complete case.
 */
#include "hostile_values.h"

#include <array>

#include "document/rtf_reader.h"

namespace rendalix::fuzz {

namespace {

using document::DocumentKind;

// The names must be spelled as in the document, since they become the keys of the case's sections.
struct Template {
    std::string_view document;
    std::vector<std::u16string> names;
};

// Built on the first call and kept for the whole run, so references into the list stay valid. The
// documents differ in how bookmarks sit: _Toc1 starts twice but ends once, A and B overlap, INTRO
// starts outside a bold group and ends inside it, and D is empty.
const std::vector<Template>& RtfTemplates() {
    static const std::vector<Template> all = {
        {"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\*\\bkmkstart NAME}old{\\*\\bkmkend NAME} "
         "text {\\b bold{\\*\\bkmkstart TOTAL}12{\\*\\bkmkend TOTAL}} more\\par{\\*\\bkmkstart "
         "LIST}a\\par b{\\*\\bkmkend LIST}\\par end}",
         {u"NAME", u"TOTAL", u"LIST"}},
        {"{\\rtf1{\\*\\bkmkstart _Toc1}Contents {\\field{\\*\\fldinst PAGEREF _Toc1}{\\fldrslt "
         "2}}\\par{\\*\\bkmkstart _Toc1}Heading{\\*\\bkmkend _Toc1}\\par Body{\\*\\bkmkstart "
         "B}x{\\*\\bkmkend B}\\par}",
         {u"_Toc1", u"B"}},
        {"{\\rtf1 {\\*\\bkmkstart A}a{\\*\\bkmkstart B}b{\\*\\bkmkend A}c{\\*\\bkmkend B} "
         "tail{\\footnote note}\\par}",
         {u"A", u"B"}},
        {"{\\rtf1 {\\*\\bkmkstart INTRO}{\\listtext 1.}\\pard\\plain{\\b "
         "INTRO{\\*\\bkmkend INTRO}DUCTION}\\par after\\par}",
         {u"INTRO"}},
        {"{\\rtf1{\\info{\\title T}}{\\header head}{\\*\\bkmkstart H}x{\\*\\bkmkend "
         "H}\\'e9t\\'e9\\par{\\*\\bkmkstart D}{\\*\\bkmkend D}last\\par}",
         {u"H", u"D"}},
    };
    return all;
}

// Some names also appear where they are no real anchor: X inside a script and NAME inside a
// comment, both ahead of the true one. Others vary the charset, with \xC3\xA9 under utf-8 and a
// lone \xE9 under windows-1250, or leave out the html and body tags.
const std::vector<Template>& HtmlTemplates() {
    static const std::vector<Template> all = {
        {"<html><head><title>T</title></head><body><p>Intro <a name=\"NAME\">old</a> and "
         "<b><a name=\"TOTAL\">12</a></b></p><p>after</p></body></html>",
         {u"NAME", u"TOTAL"}},
        {"<html><head><script>var s='<a name=\"X\">';</script></head><body><!-- <a "
         "name=\"NAME\">c --><a name=\"NAME\">n</a> x <a name=\"X\">y</a></body></html>",
         {u"NAME", u"X"}},
        {"<html><head><meta charset=\"utf-8\"></head><body><p>Caf\xC3\xA9 <a "
         "name=\"P\">p</a></p><table><tr><td><a name=\"T\">t</a></td></tr></table></body></html>",
         {u"P", u"T"}},
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; "
         "charset=windows-1250\"></head><body><a name=\"A\">a</a><textarea>ta</textarea><a "
         "name=\"B\">b</a>\xE9</body></html>",
         {u"A", u"B"}},
        {"<p><a name=\"A\">x</a><i>it</i><a name=\"B\"><!-- c --></a>", {u"A", u"B"}},
    };
    return all;
}

// Line picks pieces by their position, so inserting or reordering entries changes what an existing
// input builds.
std::vector<std::u16string> Pieces(const std::vector<std::u16string>& names) {
    std::vector<std::u16string> pieces = {u"\\*",
                                          u"\\",
                                          u"\\\\",
                                          u"{",
                                          u"}",
                                          u"\\{",
                                          u"\\}",
                                          u"\\bin3 ab",
                                          u"\\bin",
                                          u"\\'e9",
                                          u"\\'",
                                          u"\\u8364?",
                                          u"\\par ",
                                          u"{\\b ",
                                          u"C:\\Reports\\",
                                          u"\\\\srv\\",
                                          u"<!--",
                                          u"-->",
                                          u"<![CDATA[",
                                          u"]]>",
                                          u"\"",
                                          u"'",
                                          u"<b title=\">",
                                          u"<img alt='>",
                                          u"a<b && c>d",
                                          u"<br>",
                                          u"</a>",
                                          u"</body>",
                                          u"<",
                                          u">",
                                          u"&",
                                          u"&amp;",
                                          u"<?x",
                                          u"</ x",
                                          u"x",
                                          u" ",
                                          u";",
                                          u"\u20AC",
                                          u"<a name=\"Q\">",
                                          u"=\"",
                                          u"/>"};
    for (std::u16string_view tag :
         {u"script", u"style", u"textarea", u"title", u"xmp", u"plaintext", u"iframe", u"noembed",
          u"noframes", u"noscript", u"a", u"b", u"p", u"select", u"table", u"td", u"body", u"i"}) {
        // The tag is copied into a string first because a literal and a string_view can't be
        // joined with +.
        pieces.push_back(u"<" + std::u16string(tag) + u">");
        pieces.push_back(u"</" + std::u16string(tag) + u">");
    }
    // A copy, because the extra name belongs to this list only and must not become one of the
    // template's names.
    std::vector<std::u16string> all = names;
    all.push_back(u"GENERAL_PROPERTIES");
    for (const std::u16string& name : all) {
        pieces.push_back(u"{\\*\\bkmkstart " + name + u"}");
        pieces.push_back(u"{\\*\\bkmkend " + name + u"}");
        pieces.push_back(u"<a name=\"" + name + u"\">");
    }
    // The counter is wider than a byte, so it can reach 0x100 and end the loop.
    for (char16_t unit = 0x80; unit <= 0xFF; ++unit) pieces.push_back(std::u16string(1, unit));
    return pieces;
}

// Holds a view only, so the bytes must outlive it. It is passed by reference so that all readers
// advance the same position.
class ByteSource {
  public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
    // Past the end this returns 0 and leaves the position alone, so callers need no check of their
    // own.
    unsigned Next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }
    bool Empty() const { return at_ >= bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// A destination word, alone or in a path: "\footer", "C:\footer\x".
std::u16string DestinationPiece(ByteSource& source) {
    static const std::vector<std::u16string> words = [] {
        std::vector<std::u16string> all;
        for (std::string_view w :
             {"footer",  "header",     "pict",    "author",    "title",     "info",
              "field",   "fldinst",    "fldrslt", "footnote",  "bkmkstart", "bkmkend",
              "comment", "stylesheet", "fonttbl", "colortbl",  "object",    "shp",
              "xe",      "tc",         "do",      "g",         "sp",        "mmath",
              "headerf", "listtext",   "pntext",  "themedata", "datastore", "template"}) {
            // Widens char by char, which keeps the values because the words are plain ASCII.
            all.emplace_back(w.begin(), w.end());
        }
        return all;
    }();
    // The word and the prefix are read in separate statements, which fixes their order. Bytes 31
    // and 1 give word 31 % 30 = 1, "header", and then the path form "C:\header\x".
    const std::u16string& word = words[source.Next() % words.size()];
    return (source.Next() % 2 == 0 ? u"\\" : u"C:\\") + word + u"\\x";
}

std::u16string Line(ByteSource& source, const std::vector<std::u16string>& pieces) {
    std::u16string line;
    // Gives 0 to 5 pieces, so a zero byte makes an empty line.
    const unsigned count = source.Next() % 6;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned choice = source.Next();
        // A multiple of 4 takes a destination word and reads two more bytes; otherwise the
        // quotient is the index, so 9 gives pieces[2]. When the input ends inside a line, each
        // piece still due becomes "\footer\x".
        line += choice % 4 == 0 ? DestinationPiece(source) : pieces[(choice / 4) % pieces.size()];
    }
    return line;
}

}  // namespace

// Bytes 2, 1, 9 for Rtf choose the third template, then one piece, pieces[2], as the general
// properties. The zeros after them give A and B a section without lines.
HostileCase HostileCaseFrom(DocumentKind kind, std::string_view input) {
    ByteSource source(input);
    const std::vector<Template>& templates =
        kind == DocumentKind::Rtf ? RtfTemplates() : HtmlTemplates();
    const Template& chosen = templates[source.Next() % templates.size()];
    const std::vector<std::u16string> pieces = Pieces(chosen.names);
    HostileCase c{kind, std::string(chosen.document), {}, {}};
    c.generalProperties = Line(source, pieces);
    for (const std::u16string& name : chosen.names) {
        // Some names are left out of the map.
        const unsigned lines = source.Next() % 5;
        if (lines == 4) continue;
        std::vector<std::u16string> value;
        for (unsigned i = 0; i < lines; ++i) value.push_back(Line(source, pieces));
        c.sections.Add(name, value);
    }
    return c;
}

}  // namespace rendalix::fuzz
