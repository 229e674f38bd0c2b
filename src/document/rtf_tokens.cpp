/*
 * Cuts RTF into tokens and tells which braces open or close groups. RtfTokenAt measures one token,
 * and NextRtfSpecialByte jumps over plain text to the next place worth asking about; callers
 * alternate the two. RtfBraces answers for single offsets without a walk from the start: it looks
 * at the backslashes before a brace, and at the runs of binary data that its constructor collects
 * when the text holds "\bin". It keeps a view of the text, whose bytes must outlive it.
 */
#include "document/rtf_tokens.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace rendalix::document {

namespace {

bool IsLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool IsDigit(char byte) {
    return byte >= '0' && byte <= '9';
}

bool IsHexDigit(char byte) {
    return IsDigit(byte) || (byte >= 'a' && byte <= 'f') || (byte >= 'A' && byte <= 'F');
}

// Compared with the whole run of letters, so a longer word that begins with "bin" carries no data.
constexpr std::string_view kBinaryKeyword = "bin";

// A control word at `offset` (just after its backslash): letters, an optional
// signed number and one space that ends it. "\binN" takes N bytes more.
RtfToken ControlWord(std::string_view text, std::size_t offset) {
    const std::size_t nameStart = offset;
    while (offset < text.size() && IsLetter(text[offset])) ++offset;
    const std::string_view name = text.substr(nameStart, offset - nameStart);

    const bool negative = offset < text.size() && text[offset] == '-';
    std::size_t p = negative ? offset + 1 : offset;
    std::size_t number = 0;
    bool hasNumber = false;
    for (; p < text.size() && IsDigit(text[p]); ++p) {
        hasNumber = true;
        const auto digit = static_cast<std::size_t>(text[p] - '0');
        // Stops at the largest value instead of wrapping: a wrapped length would end the data too
        // early, and its bytes would be read as RTF.
        number = number > (std::numeric_limits<std::size_t>::max() - digit) / 10
                     ? std::numeric_limits<std::size_t>::max()
                     : number * 10 + digit;
    }
    // A "-" without digits after it is not part of the word: in "\par-x" the token ends before the
    // "-", which stays text.
    if (hasNumber) offset = p;
    if (offset < text.size() && text[offset] == ' ') ++offset;

    std::size_t end = offset;
    bool cutShort = false;
    if (name == kBinaryKeyword && hasNumber && !negative) {
        // The offset is at most the text's length, so the subtraction can't wrap. For "\bin5 abc"
        // the data starts at 6 and 3 bytes are left: the token ends at 9 and is cut short.
        cutShort = number > text.size() - offset;
        end += std::min(number, text.size() - offset);
    }
    return {RtfTokenKind::Other, end, offset, cutShort};
}

}  // namespace

RtfControlWord RtfControlWordAt(std::string_view text, std::size_t backslash) {
    RtfControlWord word;
    std::size_t p = backslash + 1;
    while (p < text.size() && IsLetter(text[p])) ++p;
    word.name = text.substr(backslash + 1, p - backslash - 1);
    if (word.name.empty()) return word;
    const bool negative = p < text.size() && text[p] == '-';
    for (std::size_t q = negative ? p + 1 : p; q < text.size() && IsDigit(text[q]); ++q) {
        word.hasNumber = true;
        // Digits stop counting once the value reaches a million, so it stays below ten million and
        // fits a 32-bit long: 12345678 reads as 1234567.
        if (word.number < 1'000'000) word.number = word.number * 10 + (text[q] - '0');
    }
    if (negative) word.number = -word.number;
    return word;
}

RtfToken RtfTokenAt(std::string_view text, std::size_t offset) {
    const char byte = text[offset];
    if (byte == '{') return {RtfTokenKind::Open, offset + 1, offset + 1};
    if (byte == '}') return {RtfTokenKind::Close, offset + 1, offset + 1};
    // A plain byte, or a backslash with nothing after it, is a token of one byte. Every token is
    // at least that long, so walks that go on from its end always advance.
    if (byte != '\\' || offset + 1 >= text.size()) {
        return {RtfTokenKind::Other, offset + 1, offset + 1};
    }
    const char next = text[offset + 1];
    if (IsLetter(next)) return ControlWord(text, offset + 1);
    if (next != '\'') {  // "\\", "\{", "\}", "\*", ...
        return {RtfTokenKind::Other, offset + 2, offset + 2};
    }
    std::size_t end = offset + 2;
    // Takes two hex digits at most and stops at the first other byte: "\'4g" ends before the "g".
    for (int i = 0; i < 2 && end < text.size() && IsHexDigit(text[end]); ++i) ++end;
    return {RtfTokenKind::Other, end, end};
}

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ull;
constexpr std::uint64_t kHighBits = 0x8080808080808080ull;

// Whether any of the eight bytes of the word is the byte.
std::uint64_t HoldsByte(std::uint64_t word, char byte) {
    const std::uint64_t x = word ^ (kOnes * static_cast<unsigned char>(byte));
    // A matching byte is 0 in x; subtracting 1 sets its high bit, and ~x leaves out bytes that had
    // that bit before. A borrow can also mark the byte above a match, so the result tells whether
    // there is one, not where.
    return (x - kOnes) & ~x & kHighBits;
}

}  // namespace

// The offset must not exceed the text's length, or the subtraction below would wrap.
std::size_t NextRtfSpecialByte(std::string_view text, std::size_t offset) {
    // Eight bytes at a time past the plain text, then byte by byte.
    while (text.size() - offset >= 8) {
        std::uint64_t word;
        // Copied because the offset may not be aligned for a 64-bit read. Byte order doesn't
        // matter, as the test doesn't ask for a position.
        std::memcpy(&word, text.data() + offset, sizeof word);
        if ((HoldsByte(word, '{') | HoldsByte(word, '}') | HoldsByte(word, '\\')) != 0) break;
        offset += 8;
    }
    for (; offset < text.size(); ++offset) {
        const char byte = text[offset];
        if (byte == '{' || byte == '}' || byte == '\\') return offset;
    }
    return text.size();
}

RtfBraces::RtfBraces(std::string_view text) : text_(text) {
    // Without "\bin" a brace is escaped exactly when an odd number of
    // backslashes stands right before it; with it, the data runs are needed.
    if (text.find("\\bin") == std::string_view::npos) return;
    for (std::size_t offset = NextRtfSpecialByte(text, 0); offset < text.size();) {
        const RtfToken token = RtfTokenAt(text, offset);
        // Data cut short is kept even when no byte of it is there, because LastTokenBoundary needs
        // to know of it. "\bin0" leaves nothing to record.
        if (token.end > token.dataStart || token.dataCutShort) {
            binaryData_.push_back(
                BinaryData{offset, token.dataStart, token.end, token.dataCutShort});
        }
        offset = NextRtfSpecialByte(text, token.end);
    }
}

bool RtfBraces::InBinaryData(std::size_t offset) const {
    // The runs are in ascending order, so the last one starting at or before the offset is the
    // only candidate.
    const auto after =
        std::upper_bound(binaryData_.begin(), binaryData_.end(), offset,
                         [](std::size_t o, const BinaryData& run) { return o < run.start; });
    return after != binaryData_.begin() && offset < std::prev(after)->end;
}

bool RtfBraces::IsGroupBrace(std::size_t offset) const {
    if (offset >= text_.size() || (text_[offset] != '{' && text_[offset] != '}')) return false;
    if (InBinaryData(offset)) return false;
    // Backslashes before it count back to the end of any data run.
    std::size_t p = offset;
    while (p > 0 && text_[p - 1] == '\\' && !InBinaryData(p - 1)) --p;
    // Backslashes pair up as escaped backslashes: after two the brace is a group brace, after
    // three it is escaped.
    return (offset - p) % 2 == 0;
}

std::size_t RtfBraces::LastClosingBrace() const {
    // Offset 0 ends the search by hand: p - 1 would wrap to npos, and rfind would start over from
    // the end.
    for (std::size_t p = text_.rfind('}'); p != std::string_view::npos;
         p = p == 0 ? std::string_view::npos : text_.rfind('}', p - 1)) {
        if (IsGroupBrace(p)) return p;
    }
    return std::string_view::npos;
}

std::size_t RtfBraces::LastTokenBoundary() const {
    const std::size_t size = text_.size();
    // Data cut short reaches the end of the text, so only the last run can be. Bytes inserted
    // after its word would be taken as data.
    if (!binaryData_.empty() && binaryData_.back().cutShort) return binaryData_.back().word;
    std::size_t p = size;
    while (p > 0 && text_[p - 1] == '\\' && !InBinaryData(p - 1)) --p;
    // An odd number of trailing backslashes leaves the last one unpaired, and it would escape
    // whatever came after it; the boundary is then before it.
    return (size - p) % 2 == 0 ? size : size - 1;
}

}  // namespace rendalix::document
