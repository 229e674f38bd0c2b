#include "document/inserted_text.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "document/rtf_tokens.h"

namespace rendalix::document {

namespace {

bool IsAsciiLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

// Whether the backslash at `offset` starts the control word "\bin".
bool StartsBinaryKeyword(std::string_view text, std::size_t offset) {
    const std::size_t after = offset + 4;
    return text.substr(offset + 1, 3) == "bin" &&
           (after >= text.size() || !IsAsciiLetter(text[after]));
}

// RtfEscapeOffsets for text without braces, the usual case, in one pass over
// its backslashes. Without braces a token never takes a backslash in but as
// the second of "\\\\", so in a run of backslashes every other one starts
// a token, and only the run's last one can start "\bin" or end the text.
std::vector<std::size_t> BraceFreeEscapeOffsets(std::string_view text) {
    std::vector<std::size_t> escapes;
    for (std::size_t at = text.find('\\'); at != std::string_view::npos;) {
        std::size_t runEnd = at + 1;
        while (runEnd < text.size() && text[runEnd] == '\\') ++runEnd;
        const std::size_t last = runEnd - 1;
        if ((runEnd - at) % 2 == 1 && (runEnd == text.size() || StartsBinaryKeyword(text, last))) {
            escapes.push_back(last);
        }
        at = text.find('\\', runEnd);
    }
    return escapes;
}

// The offsets in the text before which a backslash goes.
std::vector<std::size_t> RtfEscapeOffsets(std::string_view text) {
    if (text.find('{') == std::string_view::npos && text.find('}') == std::string_view::npos) {
        return BraceFreeEscapeOffsets(text);
    }
    std::vector<std::size_t> escapes;
    std::vector<std::size_t> open;
    for (std::size_t offset = NextRtfSpecialByte(text, 0); offset < text.size();
         offset = NextRtfSpecialByte(text, offset)) {
        if (text[offset] == '\\' &&
            (offset + 1 == text.size() || StartsBinaryKeyword(text, offset))) {
            escapes.push_back(offset);
            ++offset;  // "bin..." is then plain text
            continue;
        }
        const RtfToken token = RtfTokenAt(text, offset);
        if (token.kind == RtfTokenKind::Open) {
            open.push_back(offset);
        } else if (token.kind == RtfTokenKind::Close) {
            if (open.empty()) {
                escapes.push_back(offset);
            } else {
                open.pop_back();
            }
        }
        offset = token.end;
    }
    escapes.insert(escapes.end(), open.begin(), open.end());
    std::sort(escapes.begin(), escapes.end());
    return escapes;
}

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

bool IsHtmlSpace(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\f' || byte == '\r';
}

// Whether the bytes at `offset` are the tag name, in any letter case,
// ending there (a blank, "/", ">" or the end of the text follows).
bool TagNameAt(std::string_view text, std::size_t offset, std::string_view name) {
    if (offset + name.size() > text.size()) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (AsciiLower(text[offset + i]) != name[i]) return false;
    }
    const std::size_t after = offset + name.size();
    return after == text.size() || IsHtmlSpace(text[after]) || text[after] == '/' ||
           text[after] == '>';
}

// Whether "<" + the byte starts a tag, an end tag or markup.
bool StartsMarkup(char byte) {
    return IsAsciiLetter(byte) || byte == '/' || byte == '!' || byte == '?';
}

bool StartsStructuralHtml(std::string_view text, std::size_t lessThan) {
    static constexpr std::array<std::string_view, 4> kSwallowing = {"script", "style", "textarea",
                                                                    "title"};
    const std::size_t p = lessThan + 1;
    if (p < text.size() && StartsMarkup(text[p]) && text.find('>', p) == std::string_view::npos) {
        return true;
    }
    if (text.substr(p).starts_with("!--")) return true;
    if (TagNameAt(text, p, "a")) return true;
    if (p < text.size() && text[p] == '/' && TagNameAt(text, p + 1, "a")) return true;
    return std::any_of(kSwallowing.begin(), kSwallowing.end(),
                       [&](std::string_view name) { return TagNameAt(text, p, name); });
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
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find('<'); at != std::string_view::npos;
         at = text.find('<', at + 1)) {
        if (!StartsStructuralHtml(text, at)) continue;
        if (out.empty()) out.reserve(text.size() + 8);
        out += text.substr(from, at - from);
        out += "&lt;";
        from = at + 1;
    }
    if (from == 0) return std::string(text);
    out += text.substr(from);
    return out;
}

std::string EscapedForDocument(std::string text, DocumentKind kind) {
    // Most text holds none of the bytes that may need escaping.
    switch (kind) {
        case DocumentKind::Rtf: {
            if (NextRtfSpecialByte(text, 0) == text.size()) return text;
            const std::vector<std::size_t> escapes = RtfEscapeOffsets(text);
            return escapes.empty() ? std::move(text) : WithBackslashesBefore(text, escapes);
        }
        case DocumentKind::Html:
            return text.find('<') == std::string::npos ? std::move(text) : EscapedForHtml(text);
        case DocumentKind::Other:
            break;
    }
    return text;
}

}  // namespace rendalix::document
