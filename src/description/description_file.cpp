#include "description/description_file.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "platform/file_context.h"
#include "platform/file_system.h"
#include "platform/text_encoding.h"

namespace rendalix::description {

namespace {

// Vertical tab and form feed count as blanks, as they do for Windows' reader.
bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\v' || c == u'\f';
}

// DOS marked the end of a text file with this character; old files still
// carry it after their last line.
constexpr char16_t kDosEndOfFile = 0x1A;

std::u16string_view WithoutDosEndOfFile(std::u16string_view text) {
    while (!text.empty() && text.back() == kDosEndOfFile) text.remove_suffix(1);
    return text;
}

// A NUL ends a line like a line break does, so no text after it is lost.
bool IsLineBreak(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\0';
}

// Whether one of four code units, read as one word, is below U+000E: the
// units a line break can be. Exact for the question "any?", though a borrow
// may mark a later unit as well.
bool AnyUnitBelowCarriageReturnPlusOne(std::uint64_t units) {
    constexpr std::uint64_t kUnitLimits = 0x000E000E000E000Eull;
    constexpr std::uint64_t kUnitHighBits = 0x8000800080008000ull;
    return ((units - kUnitLimits) & ~units & kUnitHighBits) != 0;
}

// The units before the first line break (all of them when there is none).
// Every line break lies at or below U+000D, so runs of four units free of
// such units are passed over at once; a group holding one (a tab, say) is
// looked at unit by unit.
std::size_t LineLength(std::u16string_view text) {
    std::size_t end = 0;
    while (end < text.size()) {
        while (text.size() - end >= 4) {
            std::uint64_t units;
            std::memcpy(&units, text.data() + end, sizeof units);
            if (AnyUnitBelowCarriageReturnPlusOne(units)) break;
            end += 4;
        }
        const std::size_t groupEnd = std::min(text.size(), end + 4);
        for (; end < groupEnd; ++end) {
            if (IsLineBreak(text[end])) return end;
        }
    }
    return end;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Names match as the profile reader matches them: A to Z and the Latin-1
// capitals U+00C0..U+00DE (but the multiplication sign U+00D7) fold to lower case.
char16_t FoldCase(char16_t c) {
    const bool asciiCapital = c >= u'A' && c <= u'Z';
    const bool latin1Capital = c >= 0x00C0 && c <= 0x00DE && c != 0x00D7;
    return asciiCapital || latin1Capital ? static_cast<char16_t>(c + 0x20) : c;
}

// "[name] anything": the name runs to the first "]" (or the line's end).
std::u16string_view HeaderName(std::u16string_view trimmedLine) {
    std::u16string_view name = trimmedLine.substr(1);
    const std::size_t close = name.find(u']');
    if (close != std::u16string_view::npos) name = name.substr(0, close);
    return TrimBlanks(name);
}

// FNV-1a over the folded code units.
std::size_t FoldedHash(std::u16string_view name) {
    std::size_t hash = 14695981039346656037ull;
    for (const char16_t c : name) hash = (hash ^ FoldCase(c)) * 1099511628211ull;
    return hash;
}

// Orders names by length, then as the profile reader compares them,
// ignoring case: names equal but for case come together.
int CompareFolded(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char16_t x = FoldCase(a[i]);
        const char16_t y = FoldCase(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// A delivered line's key: the text before its "=", or the whole bare line
// (which then has the value "").
std::u16string_view KeyOf(std::u16string_view line) {
    return line.substr(0, line.find(u'='));
}

std::u16string_view ValueOf(std::u16string_view line) {
    const std::size_t equals = line.find(u'=');
    return equals == std::u16string_view::npos ? std::u16string_view() : line.substr(equals + 1);
}

std::u16string_view WithoutEnclosingQuotes(std::u16string_view value) {
    const bool enclosed = value.size() >= 2 && value.front() == value.back() &&
                          (value.front() == u'"' || value.front() == u'\'');
    return enclosed ? value.substr(1, value.size() - 2) : value;
}

}  // namespace

DescriptionFile DescriptionFile::Load(platform::FileContext& files, std::u16string_view path) {
    platform::FileContents contents;
    platform::FileError why;
    const platform::ReadStatus status = files.ReadRegularFile(path, contents, &why);
    if (status != platform::ReadStatus::Ok) {
        DescriptionFile file = FromText({}, std::u16string(path));
        if (status == platform::ReadStatus::NoAccess || status == platform::ReadStatus::ReadError) {
            file.readError_ = std::move(why);
        }
        return file;
    }
    DescriptionFile file = FromBytes(contents.view(), std::u16string(path));
    file.identity_ = contents.Identity();
    return file;
}

DescriptionFile DescriptionFile::FromBytes(std::string_view bytes, std::u16string path) {
    return FromOwnedText(platform::DecodeIniText(bytes), std::move(path));
}

DescriptionFile DescriptionFile::FromText(std::u16string_view text, std::u16string path) {
    return FromOwnedText(std::u16string(text), std::move(path));
}

// Names and lines never grow, so each is moved down to the end of the ones
// before it, in the text it was read from, which then holds them all:
// however large the file, they take no more room than its decoded text.
DescriptionFile DescriptionFile::FromOwnedText(std::u16string text, std::u16string path) {
    DescriptionFile file;
    file.path_ = std::move(path);
    std::u16string_view unread = WithoutDosEndOfFile(text);
    std::size_t kept = 0;
    while (!unread.empty()) {
        const std::size_t end = LineLength(unread);
        const std::u16string_view line = TrimBlanks(unread.substr(0, end));
        unread.remove_prefix(end < unread.size() ? end + 1 : end);

        if (line.empty() || line.front() == u';') continue;
        if (line.front() == u'[') {
            kept = file.KeepSection(text, kept, HeaderName(line));
        } else if (!file.sections_.empty()) {
            kept = file.KeepLine(text, kept, line);
        }
    }
    text.resize(kept);
    file.text_ = std::move(text);
    file.IndexSectionNames();
    return file;
}

// The name lies in `text` at or after `kept`, where it is moved to; returns
// where the kept text now ends.
std::size_t DescriptionFile::KeepSection(std::u16string& text, std::size_t kept,
                                         std::u16string_view name) {
    const std::size_t hash = FoldedHash(name);  // before the move overwrites it
    std::char_traits<char16_t>::move(text.data() + kept, name.data(), name.size());
    sections_.push_back(Section{TextSpan{kept, name.size()}, hash, lines_.size(), 0});
    return kept + name.size();
}

void DescriptionFile::IndexSectionNames() {
    byName_.resize(sections_.size());
    for (std::size_t i = 0; i < byName_.size(); ++i) byName_[i] = i;
    std::sort(byName_.begin(), byName_.end(), [&](std::size_t a, std::size_t b) {
        if (sections_[a].nameHash != sections_[b].nameHash) {
            return sections_[a].nameHash < sections_[b].nameHash;
        }
        const int order = CompareFolded(NameOf(a), NameOf(b));
        return order != 0 ? order < 0 : a < b;
    });
}

bool DescriptionFile::SectionBefore(std::size_t section, std::size_t hash,
                                    std::u16string_view name) const {
    const std::size_t sectionHash = sections_[section].nameHash;
    if (sectionHash != hash) return sectionHash < hash;
    return CompareFolded(NameOf(section), name) < 0;
}

// "key = value" is kept as "key=value"; a line without "=" as it stands.
// The line lies in `text` at or after `kept`, where it is moved to; returns
// where the kept lines now end.
std::size_t DescriptionFile::KeepLine(std::u16string& text, std::size_t kept,
                                      std::u16string_view trimmedLine) {
    const std::size_t offset = kept;
    const auto keep = [&](std::u16string_view piece) {
        std::char_traits<char16_t>::move(text.data() + kept, piece.data(), piece.size());
        kept += piece.size();
    };
    const std::size_t equals = trimmedLine.find(u'=');
    if (equals == std::u16string_view::npos) {
        keep(trimmedLine);
    } else {
        const std::u16string_view value = TrimBlanks(trimmedLine.substr(equals + 1));
        keep(TrimBlanks(trimmedLine.substr(0, equals)));
        text[kept++] = u'=';
        keep(value);
    }
    lines_.push_back(TextSpan{offset, kept - offset});
    ++sections_.back().lineCount;
    return kept;
}

std::u16string_view DescriptionFile::TextAt(TextSpan span) const {
    return std::u16string_view(text_).substr(span.offset, span.length);
}

const DescriptionFile::Section* DescriptionFile::FindSection(std::u16string_view name) const {
    const std::size_t hash = FoldedHash(name);
    const auto first = std::partition_point(byName_.begin(), byName_.end(), [&](std::size_t i) {
        return SectionBefore(i, hash, name);
    });
    if (first == byName_.end() || sections_[*first].nameHash != hash ||
        CompareFolded(NameOf(*first), name) != 0) {
        return nullptr;
    }
    return &sections_[*first];
}

std::vector<std::u16string> DescriptionFile::ReadSectionNames() const {
    const std::vector<std::u16string_view> names = SectionNames();
    return std::vector<std::u16string>(names.begin(), names.end());
}

std::vector<std::u16string_view> DescriptionFile::SectionNames() const {
    std::vector<std::u16string_view> names;
    names.reserve(sections_.size());
    for (const Section& section : sections_) {
        // A header with an empty name yields no name, as an empty piece of
        // the profile reader's name list does.
        if (section.name.length != 0) names.push_back(TextAt(section.name));
    }
    return names;
}

std::vector<std::u16string> DescriptionFile::ReadSectionLines(std::u16string_view section) const {
    const std::vector<std::u16string_view> lines = SectionLineViews(section);
    return std::vector<std::u16string>(lines.begin(), lines.end());
}

std::vector<std::u16string_view> DescriptionFile::SectionLineViews(
    std::u16string_view section) const {
    const Section* found = FindSection(section);
    if (!found) return {};
    std::vector<std::u16string_view> lines;
    lines.reserve(found->lineCount);
    for (std::size_t i = 0; i < found->lineCount; ++i) {
        lines.push_back(TextAt(lines_[found->firstLine + i]));
    }
    return lines;
}

std::u16string DescriptionFile::ReadKeyValue(std::u16string_view section,
                                             std::u16string_view key) const {
    const Section* found = FindSection(section);
    if (!found) return {};
    for (std::size_t i = 0; i < found->lineCount; ++i) {
        const std::u16string_view line = TextAt(lines_[found->firstLine + i]);
        if (NamesEqualIgnoringCase(KeyOf(line), key)) {
            return std::u16string(WithoutEnclosingQuotes(ValueOf(line)));
        }
    }
    return {};
}

std::u16string_view KeyValueInLines(const std::vector<std::u16string_view>& lines,
                                    std::u16string_view key) {
    for (const std::u16string_view line : lines) {
        if (NamesEqualIgnoringCase(KeyOf(line), key)) return WithoutEnclosingQuotes(ValueOf(line));
    }
    return {};
}

bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    }
    return true;
}

}  // namespace rendalix::description
