#pragma once
// Just enough of RTF to count braces: "\\", "\{" and "\}" are text, "\'hh"
// is one character, and "\binN" is followed by N bytes of binary data, in
// which braces mean nothing. Everything else is text or a control word.
#include <cstddef>
#include <string_view>
#include <vector>

namespace rendalix::document {

enum class RtfTokenKind { Open, Close, Other };

struct RtfToken {
    RtfTokenKind kind;
    std::size_t end;  // the offset just after the token
    // Where the binary data of "\binN" starts (`end` when there is none).
    std::size_t dataStart;
    // Whether the text ends before the N bytes of data do.
    bool dataCutShort = false;
};

// The token that starts at `offset` (which must be inside the text): a brace,
// a control word or symbol (with the binary data of "\binN"), or one byte.
RtfToken RtfTokenAt(std::string_view text, std::size_t offset);

// The letters and number of the control word whose backslash is at
// `backslash`; an empty name when a letter doesn't follow the backslash.
struct RtfControlWord {
    std::string_view name;
    bool hasNumber = false;
    long number = 0;  // as far as it fits; only the first digits count beyond
};
RtfControlWord RtfControlWordAt(std::string_view text, std::size_t backslash);

// Where the next token that is not plain text may start: the first "{", "}"
// or "\" at or after `offset`, or the text's length.
std::size_t NextRtfSpecialByte(std::string_view text, std::size_t offset);

// Which "{" and "}" bytes of a document open or close a group: not escaped by
// a backslash and not inside binary data.
class RtfBraces {
  public:
    explicit RtfBraces(std::string_view text);

    bool IsGroupBrace(std::size_t offset) const;
    // The offset of the last "}" that closes a group, or npos.
    std::size_t LastClosingBrace() const;
    // The text's end, or the start of its last token when that is cut off
    // there (a lone backslash, binary data), so that bytes inserted there
    // stand on their own.
    std::size_t LastTokenBoundary() const;

  private:
    bool InBinaryData(std::size_t offset) const;

    std::string_view text_;
    struct BinaryData {
        std::size_t word;   // the backslash of "\binN"
        std::size_t start;  // the first byte of data
        std::size_t end;
        bool cutShort;
    };
    // Every run of binary data, in order; only documents holding "\bin" are
    // tokenized whole to find them.
    std::vector<BinaryData> binaryData_;
};

}  // namespace rendalix::document
