/*
 * Splits an HTML page into tokens the way a browser's tokenizer does, as byte offsets into the
 * page. Run looks for each '<' and lets Markup decide what stands there; Tag and Comment move the
 * shared position i_ past what they read and append one token, and Run then puts the text before
 * it in place. Stretches whose content a reader does not take as markup are gathered in hidden_ on
 * the way. The position and the lists are not reset, so a Tokenizer serves a single Run. The UTF-8
 * check uses the same class on the start of the page.
 */
#include "document/html_reader.h"

#include <cctype>

namespace rendalix::document::reader {

namespace {

// The blanks of HTML only: unlike std::isspace it leaves out the vertical tab.
bool Space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}
// The bound of 128 keeps the answer to ASCII even under a locale that counts higher bytes as
// letters.
bool Letter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0 && static_cast<unsigned char>(c) < 128;
}
char Low(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// Compares exactly, so the name has to be in lower case already, as Tag delivers it.
bool TextOnly(const std::string& n) {
    return n == "script" || n == "style" || n == "textarea" || n == "title" || n == "xmp" ||
           n == "plaintext" || n == "iframe" || n == "noembed" || n == "noframes" ||
           n == "noscript";
}

class Tokenizer {
  public:
    Tokenizer(std::string_view page, bool textOnlyElements)
        : d_(page), textOnly_(textOnlyElements) {}

    std::vector<HtmlToken> Run() {
        std::size_t textStart = 0;
        while (i_ < d_.size()) {
            if (d_[i_] != '<') {
                ++i_;
                continue;
            }
            const std::size_t lt = i_;
            // False means that the '<' is text. Markup has moved on by one byte by then, so the
            // loop advances, and textStart stays put so that the '<' remains part of the running
            // text.
            if (!Markup()) continue;
            if (lt > textStart) {  // the text before the markup just read
                // Markup has just appended exactly one token, so the text that precedes it in the
                // page goes in before the last entry.
                out_.insert(out_.end() - 1,
                            HtmlToken{HtmlToken::Kind::Text, "", textStart, lt, "", false});
            }
            textStart = i_;
            // Taken after the insertion above, which may move the tokens in memory and would leave
            // an earlier reference dangling.
            HtmlToken& last = out_.back();
            if (textOnly_ && last.kind == HtmlToken::Kind::StartTag && TextOnly(last.name)) {
                const std::string name = last.name;
                const std::size_t contentStart = i_;
                // A plaintext element has no end tag and takes the rest of the page. For a page
                // that begins with a title element holding "T", the start tag ends at 7 and
                // FindEnd gives 8, so the text is the stretch from 7 to 8.
                const std::size_t contentEnd = name == "plaintext" ? d_.size() : FindEnd(name);
                if (contentEnd > contentStart) {
                    Push(HtmlToken::Kind::Text, "", contentStart, contentEnd);
                    hidden_.push_back({contentStart, contentEnd});
                }
                // The position stops at the '<' of the end tag, which the next turn of the loop
                // reads as ordinary markup.
                i_ = contentEnd;
                textStart = i_;
            }
        }
        if (d_.size() > textStart) Push(HtmlToken::Kind::Text, "", textStart, d_.size());
        return out_;
    }

    // Read by HtmlHiddenStretches after Run. The stretches are in page order and do not overlap.
    std::vector<std::pair<std::size_t, std::size_t>> hidden_;

  private:
    void Push(HtmlToken::Kind kind, std::string name, std::size_t s, std::size_t e) {
        out_.push_back(HtmlToken{kind, std::move(name), s, e, "", false});
    }

    // Gives the offset of the '<' of the matching end tag, or the page's length if there is none.
    // The name has to be followed by a blank, '/', '>' or the end of the page, so an end tag for
    // "titles" does not close a title.
    std::size_t FindEnd(const std::string& name) const {
        for (std::size_t p = i_; p + 1 < d_.size(); ++p) {
            if (d_[p] != '<' || d_[p + 1] != '/') continue;
            std::size_t q = p + 2;
            std::size_t k = 0;
            while (k < name.size() && q < d_.size() && Low(d_[q]) == name[k]) {
                ++q;
                ++k;
            }
            if (k == name.size() &&
                (q == d_.size() || Space(d_[q]) || d_[q] == '/' || d_[q] == '>'))
                return p;
        }
        return d_.size();
    }

    // At a "<": reads what a reader reads there; false when it is text.
    bool Markup() {
        const std::size_t lt = i_;
        // Looks ahead without bounds checks at each use: past the end it gives a zero byte, which
        // matches none of the tests below.
        const auto at = [&](std::size_t k) { return lt + k < d_.size() ? d_[lt + k] : '\0'; };
        if (Letter(at(1))) return Tag(lt, lt + 1, false);
        if (at(1) == '/' && Letter(at(2))) return Tag(lt, lt + 2, true);
        if (at(1) == '/' && at(2) == '>') {
            i_ = lt + 3;
            Push(HtmlToken::Kind::Comment, "", lt, i_);
            return true;
        }
        if (at(1) == '!' && at(2) == '-' && at(3) == '-') return Comment(lt);
        // Declarations, processing instructions, CDATA and end tags without a letter all run to
        // the first '>', whatever stands between. A "</" as the last two bytes of the page fails
        // the length test and stays text.
        if (at(1) == '!' || at(1) == '?' || (at(1) == '/' && lt + 2 < d_.size())) {
            std::size_t p = lt + 2;
            while (p < d_.size() && d_[p] != '>') ++p;
            i_ = p < d_.size() ? p + 1 : d_.size();
            Push(HtmlToken::Kind::Comment, "", lt, i_);
            out_.back().cut = p >= d_.size();
            hidden_.push_back({lt, i_});
            return true;
        }
        ++i_;
        return false;
    }

    bool Comment(std::size_t lt) {
        // Four bytes are skipped so that the dashes of the opening are not counted again as part
        // of "-->". Two short forms are complete at once: with lt at 0, a '>' at offset 4 ends the
        // comment at 5, and "->" there ends it at 6.
        std::size_t p = lt + 4;
        std::size_t end = d_.size();
        bool closed = true;
        if (p < d_.size() && d_[p] == '>') {
            end = p + 1;
        } else if (p + 1 < d_.size() && d_[p] == '-' && d_[p + 1] == '>') {
            end = p + 2;
        } else {
            // Unclosed, up to the end, unless "-->" or "--!>" after the
            // opening "<!--" ends it.
            closed = false;
            for (; p + 1 < d_.size(); ++p) {
                if (d_[p] != '-' || d_[p + 1] != '-') continue;
                if (p + 2 < d_.size() && d_[p + 2] == '>') {
                    end = p + 3;
                    closed = true;
                    break;
                }
                if (p + 3 < d_.size() && d_[p + 2] == '!' && d_[p + 3] == '>') {
                    end = p + 4;
                    closed = true;
                    break;
                }
            }
        }
        i_ = end;
        Push(HtmlToken::Kind::Comment, "", lt, end);
        // An unclosed comment reaches to the end of the page, and cut tells it apart from one that
        // ends there properly.
        out_.back().cut = !closed;
        hidden_.push_back({lt, end});
        return true;
    }

    // The tag states: name, then attributes with their values.
    bool Tag(std::size_t lt, std::size_t p, bool endTag) {
        std::string name;
        while (p < d_.size() && !Space(d_[p]) && d_[p] != '/' && d_[p] != '>') name += Low(d_[p++]);
        // Holds the first name attribute behind a marker byte, so that an empty value still
        // differs from no attribute at all. A later name attribute finds it filled and is ignored.
        std::string nameValue;
        bool first = true;
        bool nameFirst = false;
        enum { Before, AttrName, AfterName, BeforeValue, Value } state = Before;
        std::string attr;
        std::string value;
        char quote = 0;
        // Has to run once at the end of each attribute, before the state returns to Before or the
        // tag is emitted. If it were left out, the attribute would be lost and the next one would
        // wrongly count as the first.
        const auto finishAttr = [&] {
            if (attr == "name" && nameValue.empty()) {
                nameValue = "\x01" + value;  // marks "present"
                nameFirst = first;
            }
            first = false;
            attr.clear();
            value.clear();
        };
        for (; p < d_.size(); ++p) {
            const char c = d_[p];
            switch (state) {
                case Before:
                    if (Space(c) || c == '/') break;
                    if (c == '>') return EmitTag(lt, p, endTag, name, nameValue, nameFirst);
                    // An '=' in this place starts an attribute name instead of a value, as there
                    // is no name yet that it could belong to.
                    attr = std::string(1, Low(c));
                    state = AttrName;
                    break;
                case AttrName:
                    if (Space(c)) {
                        state = AfterName;
                    } else if (c == '/') {
                        finishAttr();
                        state = Before;
                    } else if (c == '=') {
                        state = BeforeValue;
                    } else if (c == '>') {
                        finishAttr();
                        return EmitTag(lt, p, endTag, name, nameValue, nameFirst);
                    } else {
                        attr += Low(c);
                    }
                    break;
                case AfterName:
                    if (Space(c)) break;
                    if (c == '=') {
                        state = BeforeValue;
                        break;
                    }
                    // Something other than '=' follows the blanks, so the attribute had no value.
                    // It is finished first, because the character at hand may already begin the
                    // next one.
                    finishAttr();
                    if (c == '/') {
                        state = Before;
                    } else if (c == '>') {
                        return EmitTag(lt, p, endTag, name, nameValue, nameFirst);
                    } else {
                        attr = std::string(1, Low(c));
                        state = AttrName;
                    }
                    break;
                case BeforeValue:
                    if (Space(c)) break;
                    if (c == '"' || c == '\'') {
                        quote = c;
                        state = Value;
                    } else if (c == '>') {
                        // The '>' comes right after the '=', so the value is empty.
                        finishAttr();
                        return EmitTag(lt, p, endTag, name, nameValue, nameFirst);
                    } else {
                        quote = 0;
                        value = std::string(1, c);
                        state = Value;
                    }
                    break;
                // Inside quotes only the same quote ends the value, so a '>' there does not end
                // the tag. Without quotes a blank or '>' ends it, and a '/' belongs to the value.
                case Value:
                    if (quote != 0 && c == quote) {
                        finishAttr();
                        state = Before;
                    } else if (quote == 0 && Space(c)) {
                        finishAttr();
                        state = Before;
                    } else if (quote == 0 && c == '>') {
                        finishAttr();
                        return EmitTag(lt, p, endTag, name, nameValue, nameFirst);
                    } else {
                        // Values keep their case, while element and attribute names are lowered.
                        value += c;
                    }
                    break;
            }
        }
        // Cut off at the end: a reader drops it.
        i_ = d_.size();
        // The whole stretch from the '<' on becomes a single cut token, and the attributes read so
        // far are dropped with it.
        Push(HtmlToken::Kind::Comment, "", lt, i_);
        out_.back().cut = true;
        hidden_.push_back({lt, i_});
        return true;
    }

    // Takes the offset of the closing '>' and sets the position just behind it. The marker byte is
    // taken off here: "\x01P" becomes "P", and the marker alone becomes an empty name.
    bool EmitTag(std::size_t lt, std::size_t gt, bool endTag, const std::string& name,
                 const std::string& nameValue, bool nameFirst) {
        i_ = gt + 1;
        Push(endTag ? HtmlToken::Kind::EndTag : HtmlToken::Kind::StartTag, name, lt, i_);
        if (!nameValue.empty()) {
            out_.back().nameAttribute = nameValue.substr(1);
            out_.back().nameAttributeFirst = nameFirst;
        }
        return true;
    }

    std::string_view d_;
    bool textOnly_;
    std::size_t i_ = 0;
    std::vector<HtmlToken> out_;
};

}  // namespace

std::vector<HtmlToken> TokenizeHtml(std::string_view page) {
    return Tokenizer(page, true).Run();
}

// Comments are reported with their delimiters, text-only elements by their content without the
// tags, and a tag cut off by the end of the page from its '<' on.
std::vector<std::pair<std::size_t, std::size_t>> HtmlHiddenStretches(std::string_view page) {
    Tokenizer t(page, true);
    t.Run();
    return t.hidden_;
}

// A byte order mark settles it at once. Otherwise the first 1024 bytes are lowered, so that the
// searches below match any spelling; a meta tag that crosses this limit comes out as a cut token
// and does not count.
bool HtmlPageIsUtf8(std::string_view page) {
    if (page.substr(0, 3) == "\xEF\xBB\xBF") return true;
    std::string head;
    for (char c : page.substr(0, 1024)) head += Low(c);
    // The early look at a page knows tags and comments, not script.
    for (const HtmlToken& t : Tokenizer(head, false).Run()) {
        if (t.kind != HtmlToken::Kind::StartTag || t.name != "meta") continue;
        // Skips the five bytes of '<' and "meta", leaving the attributes and the closing '>'.
        const std::string tag = head.substr(t.start + 5, t.end - t.start - 5);
        // Looks at the text of the tag instead of its parsed attributes, so it finds both a
        // charset attribute and a "charset=" within a content value. An occurrence without '='
        // after it is passed over and the search goes on behind it.
        for (std::size_t p = tag.find("charset"); p != std::string::npos;
             p = tag.find("charset", p + 1)) {
            std::size_t q = p + 7;
            while (q < tag.size() && Space(tag[q])) ++q;
            if (q >= tag.size() || tag[q] != '=') continue;
            ++q;
            while (q < tag.size() && (Space(tag[q]) || tag[q] == '"' || tag[q] == '\'')) ++q;
            if (tag.compare(q, 5, "utf-8") == 0 || tag.compare(q, 4, "utf8") == 0) return true;
        }
    }
    return false;
}

}  // namespace rendalix::document::reader
