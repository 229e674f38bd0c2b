#include "document/rtf_reader.h"

#include <cctype>
#include <set>
#include <sstream>

namespace rendalix::document::reader {

namespace {

// isalpha needs a value that an unsigned char can hold, hence the cast; the bound of 128 keeps out
// letters a locale may add, since control words are ASCII.
bool Alpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128;
}

// Tabs and inner spaces stay. A string of nothing but blanks is emptied by the first loop, and
// substr(0) of it is still valid.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\r' || s.back() == '\n')) s.pop_back();
    std::size_t b = 0;
    while (b < s.size() && (s[b] == ' ' || s[b] == '\r' || s[b] == '\n')) ++b;
    return s.substr(b);
}

}  // namespace

bool IsRtfDestinationWordForReader(std::string_view word) {
    // Built once, on the first call; std::less<> lets count take the string_view without making a
    // string of it.
    static const std::set<std::string, std::less<>> words = [] {
        std::set<std::string, std::less<>> all;
        // Each piece of the literal ends in a space, because adjacent literals join with nothing
        // between them and two words would fuse.
        std::istringstream list(
            "aftncn aftnsep aftnsepc annotation atnauthor atndate atnicn atnid atnparent "
            "atnref atntime atrfend atrfstart author background bkmkend bkmkstart blipuid "
            "buptim category colorschememapping colortbl comment company creatim datafield "
            "datastore defchp defpap do doccomm docvar dptxbxtext ebcend ebcstart "
            "factoidname falt fchars ffdeftext ffentrymcr ffexitmcr ffformat ffhelptext ffl "
            "ffname ffstattext field file filetbl fldinst fldrslt fldtype fname fontemb "
            "fontfile fonttbl footer footerf footerl footerr footnote formfield ftncn ftnsep "
            "ftnsepc g generator gridtbl header headerf headerl headerr hl hlfr hlinkbase "
            "hlloc hlsrc hsv htmltag info keycode keywords latentstyles lchars levelnumbers "
            "leveltext lfolevel linkval list listlevel listname listoverride "
            "listoverridetable listpicture liststylename listtable listtext lsdlockedexcept "
            "macc maccPr mailmerge maln malnScr manager margPr mbar mbarPr mbaseJc mbegChr "
            "mborderBox mborderBoxPr mbox mboxPr mchr mcount mctrlPr md mdPr mdeg mdegHide "
            "mden mdiff me mendChr meqArr meqArrPr mf mfName mfPr mfunc mfuncPr mgroupChr "
            "mgroupChrPr mgrow mhideBot mhideLeft mhideRight mhideTop mhtmltag mlim mlimloc "
            "mlimlow mlimlowPr mlimupp mlimuppPr mm mmPr mmaddfieldname mmath mmathPict "
            "mmathPr mmaxdist mmc mmcJc mmcPr mmconnectstr mmconnectstrdata mmcs "
            "mmdatasource mmheadersource mmmailsubject mmodso mmodsofilter mmodsofldmpdata "
            "mmodsomappedname mmodsoname mmodsorecipdata mmodsosort mmodsosrc mmodsotable "
            "mmodsoudl mmodsoudldata mmodsouniquetag mmquery mmr mnary mnaryPr mnoBreak mnum "
            "moMath moMathPara moMathParaPr mobjDist mopEmu mphant mphantPr mplcHide mpos mr "
            "mrPr mrad mradPr msPre msPrePr msSub msSubPr msSubSup msSubSupPr msSup msSupPr "
            "msepChr mshow mshp mstrikeBLTR mstrikeH mstrikeTLBR mstrikeV msub msubHide msup "
            "msupHide mtransp mtype mvertJc mvfmf mvfml mvtof mvtol mzeroAsc mzeroDesc "
            "mzeroWid nesttableprops nextfile nonesttables objalias objclass objdata object "
            "objname objsect objtime oldcprops oldpprops oldsprops oldtprops oleclsid "
            "operator panose password passwordhash pgp pgptbl picprop pict pn pnseclvl "
            "pntext pntxta pntxtb printim private propname protend protstart protusertbl pxe "
            "result revtbl revtim rsidtbl rxe shp shpgrp shpinst shppict shprslt shptxt sn "
            "sp staticval stylesheet subject sv svb tc template themedata title txe ud upr "
            "userprops wgrffmtfilter windowcaption writereservation writereservhash xe xform "
            "xmlattrname xmlattrvalue xmlclose xmlname xmlnstbl xmlopen ");
        for (std::string w; list >> w;) all.insert(w);
        return all;
    }();
    return words.count(word) != 0;
}

std::vector<RtfEvent> ReadRtf(std::string_view d) {
    enum class Mode { Shown, Skipped, StartName, EndName };
    struct Group {
        Mode mode;
        bool starDestination;  // "\*" seen, waiting for its word
        std::string name;
    };
    std::vector<RtfEvent> events;
    // The base group stands for text outside all braces and is never popped, so groups.back()
    // stays valid even after a surplus closing brace.
    std::vector<Group> groups{{Mode::Shown, false, ""}};
    std::size_t skipAfterUnicode = 0;
    const auto shown = [&](char c) {
        Group& g = groups.back();
        if (g.mode == Mode::StartName || g.mode == Mode::EndName) {
            g.name += c;
        } else if (g.mode == Mode::Shown) {
            if (skipAfterUnicode > 0) {
                --skipAfterUnicode;
                return;
            }
            events.push_back({RtfEvent::Kind::Text, std::string(1, c)});
        }
    };
    for (std::size_t i = 0; i < d.size();) {
        const char c = d[i];
        if (c == '{') {
            // A child of a hidden group stays hidden, and so does a group inside a bookmark name,
            // so that its text doesn't join the name.
            groups.push_back(
                {groups.back().mode == Mode::Shown ? Mode::Shown : Mode::Skipped, false, ""});
            ++i;
            continue;
        }
        if (c == '}') {
            // Copied because pop_back destroys the original. The bookmark event is issued at the
            // closing brace, when the name is complete; a group that the input never closes gives
            // none.
            const Group g = groups.back();
            if (groups.size() > 1) groups.pop_back();
            if (g.mode == Mode::StartName || g.mode == Mode::EndName) {
                events.push_back({g.mode == Mode::StartName ? RtfEvent::Kind::BookmarkStart
                                                            : RtfEvent::Kind::BookmarkEnd,
                                  Trimmed(g.name)});
            }
            ++i;
            continue;
        }
        // Raw line breaks are layout of the RTF source, not text; shown line ends come from \par
        // and \line.
        if (c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        if (c != '\\') {
            shown(c);
            ++i;
            continue;
        }
        if (i + 1 >= d.size()) break;
        const char next = d[i + 1];
        if (next == '*') {
            groups.back().starDestination = true;
            i += 2;
            continue;
        }
        if (next == '\'') {
            std::size_t j = i + 2;
            int value = 0;
            int digits = 0;
            for (; digits < 2 && j < d.size() && std::isxdigit(static_cast<unsigned char>(d[j]));
                 ++digits, ++j) {
                value = value * 16 + std::stoi(std::string(1, d[j]), nullptr, 16);
            }
            shown(static_cast<char>(value));
            i = j;
            continue;
        }
        // An escaped backslash or brace is text and must not reach the group handling above; other
        // control symbols are dropped.
        if (!Alpha(next)) {
            if (next == '\\' || next == '{' || next == '}') shown(next);
            i += 2;
            continue;
        }
        std::size_t j = i + 1;
        while (j < d.size() && Alpha(d[j])) ++j;
        const std::string word(d.substr(i + 1, j - i - 1));
        const bool negative = j < d.size() && d[j] == '-';
        std::size_t k = negative ? j + 1 : j;
        const std::size_t digitsFrom = k;
        std::size_t number = 0;
        bool digits = false;
        // Capped at the document's size on each digit, so a long number can't overflow: in a
        // document of 50 bytes, \bin999 goes 9, 50, 50.
        for (; k < d.size() && std::isdigit(static_cast<unsigned char>(d[k])); ++k) {
            digits = true;
            number =
                std::min<std::size_t>(number * 10 + static_cast<std::size_t>(d[k] - '0'), d.size());
        }
        // Without digits a minus sign isn't part of the word and is read next as text. One space
        // after the word is its delimiter and is eaten; further spaces show.
        if (digits) j = k;
        if (j < d.size() && d[j] == ' ') ++j;
        i = j;
        Group& g = groups.back();
        // Tested before the group's mode, because raw binary data may hold braces and backslashes
        // that would upset the group stack even inside a hidden group.
        if (word == "bin" && digits && !negative) {
            i = std::min(d.size(), i + number);
            continue;
        }
        if (g.mode != Mode::Shown) {
            if (g.starDestination && g.mode == Mode::Skipped) g.starDestination = false;
            continue;
        }
        // The bookmark words and the field words below are in the destination list too, so they
        // must be tested before it.
        if (word == "bkmkstart" || word == "bkmkend") {
            g.mode = word == "bkmkstart" ? Mode::StartName : Mode::EndName;
            continue;
        }
        // A field and its result stay visible; clearing the flag keeps the next word in the group
        // from hiding it. The field's instruction, fldinst, is hidden through the list.
        if (word == "fldrslt" || word == "field") {
            g.starDestination = false;
            continue;
        }
        // After \* even an unknown word hides the rest of its group.
        if (IsRtfDestinationWordForReader(word) || g.starDestination) {
            g.mode = Mode::Skipped;
            continue;
        }
        if (word == "par" || word == "line") shown('\n');
        if (word == "tab") shown('\t');
        if (word == "u" && digits) {
            // The digits are copied as written, since number is capped at the document's size and
            // would be wrong for larger code points.
            events.push_back(
                {RtfEvent::Kind::Text, "\\u" + std::string(d.substr(digitsFrom, k - digitsFrom))});
            skipAfterUnicode = 1;
        }
    }
    return events;
}

}  // namespace rendalix::document::reader
