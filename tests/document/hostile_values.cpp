/*
 * Turns the raw bytes of a fuzz input into a document together with values that clash with its
 * markup. One ByteSource is handed by reference through the choosing functions, each of which
 * spends the next bytes, so the same input yields the same case and the order of the calls decides
 * what a byte means. HostileCaseFrom spends its first byte on a built-in template, HostileCaseFor
 * takes the caller's document, and both end in WithHostileLines, which has Line put the texts
 * together. Spent input reads as zeros, so even an empty input gives a complete case.
 */
#include "document/hostile_values.h"

#include <array>
#include <iterator>
#include <sstream>

#include "document/rtf_reader.h"

namespace rendalix::fuzz {

namespace {

using document::DocumentKind;

// The view points at a string literal and so stays valid for the whole run; a document built at
// run time would need an owner. Each name is listed once, even where the document starts its
// bookmark twice.
struct Template {
    std::string_view document;
    std::vector<std::u16string> names;
};

// The first input byte, modulo the number of entries, picks from this list: with five entries,
// byte 7 takes the third. Adding, removing or reordering entries therefore changes the document
// that a stored input stands for. In the third entry the bookmarks overlap, A ending inside B; in
// the fourth the bookmark ends inside a bold group that opened after its start marker.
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

// Serves every kind that is not RTF. In the second entry both names occur first where they are no
// anchor, X in a script and NAME in a comment, and only later in a real start tag. The third page
// declares UTF-8 and has a two-byte character before its first anchor; the fourth declares a code
// page and holds a single byte above 0x7F that would not be valid UTF-8.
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

// Many entries are fragments that take in whatever follows them if they are read as markup. The
// entry with \bin3, for example, announces three bytes of binary data but brings only the two
// letters "ab", so a reader that counts takes one more byte from the text behind it. Entries are
// picked by index: one inserted in the middle gives the bytes of stored inputs another meaning.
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
                                          u"/>",
                                          u"<meta charset=\"koi8-r\">",
                                          u"<body style=\"display:none\">",
                                          u"&lt;",
                                          u"&#60;",
                                          u"&eacute;",
                                          u"&#x1F600;",
                                          u"--!>",
                                          u"\\u233",
                                          u"\\u-10179?",
                                          u"\\uc0",
                                          u"\\'93",
                                          u"\U0001F600",
                                          u"\u0416"};
    // Start and end tags are separate entries, so a line can open an element such as script
    // without closing it, or close one that it never opened.
    for (std::u16string_view tag :
         {u"script", u"style", u"textarea", u"title", u"xmp", u"plaintext", u"iframe", u"noembed",
          u"noframes", u"noscript", u"a", u"b", u"p", u"select", u"table", u"td", u"body", u"i"}) {
        pieces.push_back(u"<" + std::u16string(tag) + u">");
        pieces.push_back(u"</" + std::u16string(tag) + u">");
    }
    std::vector<std::u16string> all = names;
    all.push_back(u"GENERAL_PROPERTIES");
    for (const std::u16string& name : all) {
        pieces.push_back(u"{\\*\\bkmkstart " + name + u"}");
        pieces.push_back(u"{\\*\\bkmkend " + name + u"}");
        pieces.push_back(u"<a name=\"" + name + u"\">");
    }
    // The counter has sixteen bits, so it can step past 0xFF and end the loop; in an unsigned
    // eight-bit type the condition would hold for good.
    for (char16_t unit = 0x80; unit <= 0xFF; ++unit) pieces.push_back(std::u16string(1, unit));
    return pieces;
}

// Hands out the input byte by byte and then zeros without end, so callers need no check of their
// own and loops counted by such a byte still finish. It keeps only a view: the input has to
// outlive it.
class ByteSource {
  public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}
    // The cast keeps bytes above 0x7F positive: 0xE9 reads as 233, where a signed char would
    // become a huge unsigned number and change the remainders taken from it.
    unsigned Next() { return at_ < bytes_.size() ? static_cast<unsigned char>(bytes_[at_++]) : 0u; }
    bool Empty() const { return at_ >= bytes_.size(); }

  private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// RTF control words of every kind: destinations, and the symbols, flags and
// values of character, paragraph, section, table and document formatting,
// Unicode and binary data.
const std::vector<std::u16string>& ControlWords() {
    // Built once, on the first call. The text is split at blanks, so each literal but the last has
    // to end in one; otherwise the last word of a line would fuse with the first word of the next.
    // A single byte picks the word, so the list has to stay within 256 entries for each to be
    // within reach.
    static const std::vector<std::u16string> all = [] {
        std::vector<std::u16string> words;
        std::istringstream list(
            // destinations
            "aftncn aftnsep annotation atnauthor atndate atnid atnref author background "
            "bkmkend bkmkstart buptim category colorschememapping colortbl comment company "
            "creatim datafield datastore defchp defpap do doccomm docvar falt ffname field "
            "fldinst fldrslt fontemb fontfile fonttbl footer footerf footerl footerr footnote "
            "formfield ftncn ftnsep g generator header headerf headerl headerr hlinkbase "
            "info keywords latentstyles listlevel listoverridetable listtable listtext "
            "manager mmath mmathPr nesttableprops nonesttables nonshppict objdata object "
            "operator panose pict pn pntext pntxta printim private result revtbl revtim "
            "rsidtbl rxe shp shpinst shprslt shptxt sn sp stylesheet subject sv tc template "
            "themedata title txe ud upr userprops xe xmlnstbl "
            // symbols and special characters
            "bullet cell chatn chftn chpgn emdash emspace endash enspace lbr ldblquote line "
            "lquote ltrmark nestcell nestrow page par qmspace rdblquote row rquote rtlmark "
            "sect tab zwbo zwj zwnbo zwnj "
            // character formatting
            "b caps cb cf charscalex cs deleted dn embo expnd f fs highlight i impr kerning "
            "outl plain revised scaps shad strike sub super ul uld uldb ulnone up v webhidden "
            // paragraph, section and table formatting
            "brdrb brdrs cellx clbrdrb fi intbl itap keep keepn li ls nowidctlpar pagebb "
            "pard pn pnlvlbody qc qd qj ql qr ri s sa sb sbknone sectd sl slmult trgaph "
            "trleft trowd tx "
            // document and Unicode, binary data, pictures
            "ansi ansicpg bin deff deflang mac pc pca rtf u uc upr wmetafile pngblip "
            "jpegblip picw pich objw objh");
        // Widening char by char is right only because the words are plain ASCII.
        for (std::string word; list >> word;) words.emplace_back(word.begin(), word.end());
        return words;
    }();
    return all;
}

// A control word with or without a parameter, alone or in a path
// ("C:\footer\x"), or a control symbol.
std::u16string ControlPiece(ByteSource& source) {
    // An empty parameter leaves the control word open, so letters or digits at the start of the
    // next piece join it. A trailing blank closes it, since a reader takes one blank after a
    // control word as its delimiter.
    static constexpr std::u16string_view kParameters[] = {u"",   u"0",  u"1",     u"2",
                                                          u"-1", u"3 ", u"65535", u" "};
    static constexpr std::u16string_view kSymbols[] = {u"\\~",    u"\\_", u"\\-",   u"\\:",
                                                       u"\\|",    u"\\*", u"\\'e9", u"\\'",
                                                       u"\\\r\n", u"\\{", u"\\}",   u"\\\\"};
    // This byte picks the form: multiples of 8 give a symbol, the other even values a bare control
    // word, and odd values the path form. Bytes 2, 0, 1 make \aftncn0, and bytes 1, 0, 1 make
    // C:\aftncn0\x instead.
    const unsigned choice = source.Next();
    if (choice % 8 == 0) return std::u16string(kSymbols[source.Next() % std::size(kSymbols)]);
    // Word and parameter are drawn in separate statements, which fixes which byte goes to which.
    // Within one chain of additions the order of evaluation would be left to the compiler.
    const std::u16string& word = ControlWords()[source.Next() % ControlWords().size()];
    const std::u16string control =
        u"\\" + word + std::u16string(kParameters[source.Next() % std::size(kParameters)]);
    return choice % 2 == 0 ? control : u"C:" + control + u"\\x";
}

// Every element of the HTML living standard, and a few obsolete ones that
// readers still treat apart.
const std::vector<std::u16string>& HtmlElements() {
    // Filled the same way as ControlWords, with the same need for a blank at the end of each
    // literal and for no more than 256 names.
    static const std::vector<std::u16string> all = [] {
        std::vector<std::u16string> names;
        std::istringstream list(
            "a abbr address area article aside audio b base bdi bdo blockquote body br "
            "button canvas caption cite code col colgroup data datalist dd del details dfn "
            "dialog div dl dt em embed fieldset figcaption figure footer form h1 h2 h3 h4 h5 "
            "h6 head header hgroup hr html i iframe img input ins kbd label legend li link "
            "main map mark math menu meta meter nav noscript object ol optgroup option output "
            "p picture pre progress q rp rt ruby s samp script search section select slot "
            "small source span strong style sub summary sup svg table tbody td template "
            "textarea tfoot th thead time title tr track u ul var video wbr "
            "applet basefont bgsound center font frame frameset image isindex keygen listing "
            "marquee nobr noembed noframes plaintext xmp foreignObject desc");
        for (std::string name; list >> name;) names.emplace_back(name.begin(), name.end());
        return names;
    }();
    return all;
}

// A start or end tag of an element, some with attributes that matter.
std::u16string TagPiece(ByteSource& source) {
    // The title value holds a '>' inside its quotes, which ends the tag only for a reader that
    // pays no heed to quoting.
    static constexpr std::u16string_view kAttributes[] = {u"",
                                                          u" style=\"display:none\"",
                                                          u" charset=\"koi8-r\"",
                                                          u" name=\"Q\"",
                                                          u" href=x",
                                                          u" title='>'",
                                                          u"/"};
    // Spends two bytes in either case, the element and then the form. A multiple of 3 makes an end
    // tag; otherwise the quotient picks the attribute, since the remainder is already used up.
    // Bytes 0 and 4 make a start tag of the element a with the display:none style, as 4 / 3 is 1.
    const std::u16string& name = HtmlElements()[source.Next() % HtmlElements().size()];
    const unsigned choice = source.Next();
    if (choice % 3 == 0) return u"</" + name + u">";
    return u"<" + name + std::u16string(kAttributes[(choice / 3) % std::size(kAttributes)]) + u">";
}

// The remainder of each choice byte by 4 picks the source: 0 a control piece, 1 a tag, 2 or 3 a
// ready-made piece. The first two draw further bytes, and the next choice starts where they stop.
// Bytes 2, 8, 0, 1, 14 make two pieces: 8 leads to the symbol \_ and 14 to entry 14 / 4 = 3, an
// opening brace.
std::u16string Line(ByteSource& source, const std::vector<std::u16string>& pieces) {
    std::u16string line;
    // Zero to five pieces. Spent input gives an empty line; if the bytes run out after the count,
    // each missing piece becomes the symbol \~ because all its choices are 0.
    const unsigned count = source.Next() % 6;
    for (unsigned i = 0; i < count; ++i) {
        const unsigned choice = source.Next();
        line += choice % 4 == 0   ? ControlPiece(source)
                : choice % 4 == 1 ? TagPiece(source)
                                  : pieces[(choice / 4) % pieces.size()];
    }
    return line;
}

}  // namespace

namespace {

// Reads the general text first and then the names in the order given, so that order is part of
// what the bytes mean. The kind is only stored: RTF and HTML pieces go into documents of every
// kind alike.
HostileCase WithHostileLines(DocumentKind kind, std::string document,
                             const std::vector<std::u16string>& names, ByteSource& source) {
    const std::vector<std::u16string> pieces = Pieces(names);
    HostileCase c{kind, std::move(document), {}, {}};
    c.generalProperties = Line(source, pieces);
    for (const std::u16string& name : names) {
        // Some names are left out of the map.
        const unsigned lines = source.Next() % 5;
        // A 4 leaves the name out altogether, while a 0 still adds it with an empty list of lines,
        // which is a different description.
        if (lines == 4) continue;
        std::vector<std::u16string> value;
        for (unsigned i = 0; i < lines; ++i) value.push_back(Line(source, pieces));
        c.sections.Add(name, value);
    }
    return c;
}

}  // namespace

HostileCase HostileCaseFrom(DocumentKind kind, std::string_view input) {
    ByteSource source(input);
    const std::vector<Template>& templates =
        kind == DocumentKind::Rtf ? RtfTemplates() : HtmlTemplates();
    // An empty input takes the first template, with an empty general text and each of its names
    // present without lines.
    const Template& chosen = templates[source.Next() % templates.size()];
    return WithHostileLines(kind, std::string(chosen.document), chosen.names, source);
}

// Spends no byte on a document, so an input for HostileCaseFrom gives the same lines here once its
// first byte is dropped, provided the names and their order are the same.
HostileCase HostileCaseFor(DocumentKind kind, std::string document,
                           const std::vector<std::u16string>& names, std::string_view input) {
    ByteSource source(input);
    return WithHostileLines(kind, std::move(document), names, source);
}

}  // namespace rendalix::fuzz
