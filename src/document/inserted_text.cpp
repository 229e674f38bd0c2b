#include "document/inserted_text.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "document/html_markup.h"
#include "document/html_page_encoding.h"
#include "document/rtf_destinations.h"
#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

// The letters of the control word whose backslash is at `offset`.
std::string_view ControlWordLetters(std::string_view text, std::size_t offset) {
    std::size_t end = offset + 1;
    while (end < text.size() && IsAsciiLetter(text[end])) ++end;
    return text.substr(offset + 1, end - offset - 1);
}

// Whether the backslash at `offset` starts a control that would change what
// lies after the inserted text: "\bin" (its binary data would swallow it),
// "\*" or a destination word (readers would skip the rest of the group the
// text stands in, bookmark groups included).
bool StartsSwallowingControl(std::string_view text, std::size_t offset) {
    if (offset + 1 < text.size() && text[offset + 1] == '*') return true;
    const std::string_view letters = ControlWordLetters(text, offset);
    return letters == "bin" || IsRtfDestinationWord(letters);
}

// RtfEscapeOffsets for text without braces, the usual case, in one pass over
// its backslashes. Without braces a token never takes a backslash in but as
// the second of "\\\\", so in a run of backslashes every other one starts
// a token, and only the run's last one can start a control word or end the
// text.
std::vector<std::size_t> BraceFreeEscapeOffsets(std::string_view text) {
    std::vector<std::size_t> escapes;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos;) {
        std::size_t runEnd = at + 1;
        while (runEnd < text.size() && text[runEnd] == '\\') ++runEnd;
        const std::size_t last = runEnd - 1;
        if ((runEnd - at) % 2 == 1 &&
            (runEnd == text.size() || StartsSwallowingControl(text, last))) {
            escapes.push_back(last);
        }
        at = text.find('\\', runEnd);
    }
    return escapes;
}

// Whether only RTF blanks stand between the "{" at `open` and `offset`.
bool FirstInGroup(std::string_view text, std::size_t open, std::size_t offset) {
    for (std::size_t p = open + 1; p < offset; ++p) {
        if (text[p] != ' ' && text[p] != '\r' && text[p] != '\n') return false;
    }
    return true;
}

// The offsets in the text before which a backslash goes. A group that a
// swallowing control starts (such as a bookmark group) has its braces
// escaped too, so that a reader shows it as written.
std::vector<std::size_t> RtfEscapeOffsets(std::string_view text) {
    if (text.find('{') == std::string_view::npos && text.find('}') == std::string_view::npos) {
        return BraceFreeEscapeOffsets(text);
    }
    struct OpenGroup {
        std::size_t offset;
        bool swallowing;
    };
    std::vector<std::size_t> escapes;
    std::vector<OpenGroup> open;
    for (std::size_t offset = NextRtfSpecialByte(text, 0); offset < text.size();
         offset = NextRtfSpecialByte(text, offset)) {
        if (text[offset] == '\\' &&
            (offset + 1 == text.size() || StartsSwallowingControl(text, offset))) {
            escapes.push_back(offset);
            if (!open.empty() && FirstInGroup(text, open.back().offset, offset)) {
                open.back().swallowing = true;
            }
            ++offset;  // what follows the backslash is then plain text
            continue;
        }
        const RtfToken token = RtfTokenAt(text, offset);
        if (token.kind == RtfTokenKind::Open) {
            open.push_back(OpenGroup{offset, false});
        } else if (token.kind == RtfTokenKind::Close) {
            if (open.empty()) {
                escapes.push_back(offset);
            } else {
                if (open.back().swallowing) {
                    escapes.push_back(open.back().offset);
                    escapes.push_back(offset);
                }
                open.pop_back();
            }
        }
        offset = token.end;
    }
    for (const OpenGroup& group : open) escapes.push_back(group.offset);
    std::sort(escapes.begin(), escapes.end());
    return escapes;
}

// The offsets of the "<" that start markup which would change the page
// outside the inserted text: comments and other declarations, anchor tags,
// tags of text-only elements, tags not closed by ">" (also one whose ">"
// stands inside an open quote), start tags of elements the text doesn't
// close, and end tags of elements it didn't open.
std::vector<std::size_t> HtmlEscapeOffsets(std::string_view text) {
    struct OpenElement {
        std::string name;
        std::size_t lessThan;
    };
    std::vector<std::size_t> escapes;
    std::vector<OpenElement> open;
    const auto closeElement = [&](const std::string& name, std::size_t lessThan) {
        const auto match = std::find_if(open.rbegin(), open.rend(),
                                        [&](const OpenElement& e) { return e.name == name; });
        if (match == open.rend()) {
            escapes.push_back(lessThan);
            return;
        }
        // The elements opened inside it and not closed stay unclosed.
        for (auto e = open.rbegin(); e != match; ++e) escapes.push_back(e->lessThan);
        open.erase(std::prev(match.base()), open.end());
    };
    for (std::size_t at = text.find('<'); at != std::string_view::npos;) {
        const std::size_t p = at + 1;
        if (p >= text.size()) break;
        const bool endTag = text[p] == '/';
        const std::size_t nameStart = endTag ? p + 1 : p;
        if (text[p] == '!') {
            escapes.push_back(at);
            at = text.find('<', p);
            continue;
        }
        if (nameStart >= text.size() || !IsAsciiLetter(text[nameStart])) {
            // "<?" and "</" + another byte read up to ">" as a comment, which
            // harms nothing when the text closes it.
            const std::size_t greater = text.find('>', p);
            if (text[p] != '?' && !endTag) {
                at = text.find('<', p);
            } else if (greater == std::string_view::npos) {
                escapes.push_back(at);
                at = text.find('<', p);
            } else {
                at = text.find('<', greater + 1);
            }
            continue;
        }
        std::size_t nameEnd = 0;
        const std::string name = HtmlTagNameAt(text, nameStart, nameEnd);
        const std::size_t greater = HtmlTagEnd(text, nameEnd);
        // A tag holding "<" (in a name or a quoted value) is text too: were it
        // escaped later, for an element left open, its "<" would start markup.
        if (greater == std::string_view::npos || name == "a" || IsHtmlTextOnlyElement(name) ||
            text.substr(p, greater - p).find('<') != std::string_view::npos) {
            escapes.push_back(at);
            at = text.find('<', p);
            continue;
        }
        if (endTag) {
            const std::size_t before = escapes.size();
            closeElement(name, at);
            // An end tag escaped is text, and so is what its attributes held.
            if (!escapes.empty() && escapes.size() > before && escapes.back() == at) {
                at = text.find('<', p);
                continue;
            }
        } else if (!IsHtmlVoidElement(name)) {
            open.push_back(OpenElement{name, at});
        }
        at = text.find('<', greater + 1);
    }
    for (const OpenElement& e : open) escapes.push_back(e.lessThan);
    std::sort(escapes.begin(), escapes.end());
    return escapes;
}

std::string WithBackslashesBefore(std::string_view text, const std::vector<std::size_t>& escapes) {
    std::string out;
    out.reserve(text.size() + escapes.size());
    std::size_t from = 0;
    for (std::size_t at : escapes) {
        out += text.substr(from, at - from);
        out += '\\';
        from = at;
    }
    out += text.substr(from);
    return out;
}

}  // namespace

std::string EscapedForRtf(std::string_view text) {
    return WithBackslashesBefore(text, RtfEscapeOffsets(text));
}

std::string EscapedForHtml(std::string_view text) {
    const std::vector<std::size_t> escapes = HtmlEscapeOffsets(text);
    if (escapes.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size() + 3 * escapes.size());
    std::size_t from = 0;
    for (std::size_t at : escapes) {
        out += text.substr(from, at - from);
        out += "&lt;";
        from = at + 1;
    }
    out += text.substr(from);
    return out;
}

std::string EscapedForDocument(std::string text, DocumentKind kind, bool utf8Page) {
    // Most text holds none of the bytes that may need escaping.
    switch (kind) {
        case DocumentKind::Rtf: {
            if (NextRtfSpecialByte(text, 0) == text.size()) return text;
            const std::vector<std::size_t> escapes = RtfEscapeOffsets(text);
            return escapes.empty() ? std::move(text) : WithBackslashesBefore(text, escapes);
        }
        case DocumentKind::Html: {
            std::string escaped =
                text.find('<') == std::string::npos ? std::move(text) : EscapedForHtml(text);
            // Not a conditional expression: its plain branch would copy.
            if (utf8Page) return WithHighBytesAsReferences(std::move(escaped));
            return escaped;
        }
        case DocumentKind::Other:
            break;
    }
    return text;
}

}  // namespace rendalix::document
