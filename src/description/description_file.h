#pragma once
// A template description file (an INI file), read and decoded once, answering
// the three reads that the conversion makes of it.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_error.h"
#include "platform/file_identity.h"

namespace rendalix::platform {
class FileContext;
}

namespace rendalix::description {

class DescriptionFile {
  public:
    DescriptionFile() = default;

    // Reads the file at the path through the run's files. A file that is
    // missing or can't be read (a folder, a FIFO, no access, a read error)
    // reads as an empty file; Unreadable() tells the last two apart.
    static DescriptionFile Load(platform::FileContext& files, std::u16string_view path);
    // Parses the bytes of a description file (any of the accepted encodings).
    static DescriptionFile FromBytes(std::string_view bytes, std::u16string path = {});
    // Parses decoded text.
    static DescriptionFile FromText(std::u16string_view text, std::u16string path = {});

    // The path the file was loaded from ("" when made from bytes or text).
    const std::u16string& Path() const { return path_; }
    // Whether Load found a file there that it could not read (no access, a
    // read error), rather than none at all.
    bool Unreadable() const { return readError_.has_value(); }
    // Why it could not be read, when Unreadable().
    const std::optional<platform::FileError>& ReadError() const { return readError_; }
    // The file that Load read; nothing when it read none.
    const std::optional<platform::FileIdentity>& Identity() const { return identity_; }

    // The names of all sections in file order, spelled as in their headers
    // (duplicates included).
    std::vector<std::u16string> ReadSectionNames() const;
    // The same as views into this object, with no copies made.
    std::vector<std::u16string_view> SectionNames() const;
    // The non-blank lines of the first section of that name (case ignored), in
    // file order; "key=value" with the blanks (space, tab, vertical tab, form
    // feed) around key and value removed.
    std::vector<std::u16string> ReadSectionLines(std::u16string_view section) const;
    // The same as views into this object, with no copies of the lines made.
    std::vector<std::u16string_view> SectionLineViews(std::u16string_view section) const;
    // The value of the first such key in the first such section, with quotation
    // marks that enclose the whole value removed; "" when missing.
    std::u16string ReadKeyValue(std::u16string_view section, std::u16string_view key) const;

  private:
    // Where a section's name or a line stands in text_. All of them share
    // one string (the decoded file's, reused), so that a file of thousands of
    // sections and lines takes a handful of allocations.
    struct TextSpan {
        std::size_t offset = 0;
        std::size_t length = 0;
    };
    // A section's lines as ReadSectionLines delivers them: "key=value" (split
    // at the first "=") or, for a line without "=", the bare text.
    struct Section {
        TextSpan name;
        std::size_t nameHash = 0;  // of the name with its case folded
        // Its lines are lines_[firstLine, firstLine + lineCount): sections
        // follow each other, so all lines live in one vector.
        std::size_t firstLine = 0;
        std::size_t lineCount = 0;
    };
    static DescriptionFile FromOwnedText(std::u16string text, std::u16string path);
    const Section* FindSection(std::u16string_view name) const;
    std::u16string_view TextAt(TextSpan span) const;
    std::u16string_view NameOf(std::size_t section) const {
        return TextAt(sections_[section].name);
    }
    std::size_t KeepSection(std::u16string& text, std::size_t kept, std::u16string_view name);
    std::size_t KeepLine(std::u16string& text, std::size_t kept, std::u16string_view trimmedLine);
    void IndexSectionNames();
    // Whether the section comes before a name of that hash in byName_'s order.
    bool SectionBefore(std::size_t section, std::size_t hash, std::u16string_view name) const;

    std::u16string path_;
    std::optional<platform::FileIdentity> identity_;
    std::optional<platform::FileError> readError_;
    std::vector<Section> sections_;  // in file order, duplicates included
    std::vector<TextSpan> lines_;    // of all sections, in file order
    std::u16string text_;            // section names and lines
    // The sections' numbers ordered by the hash of their folded names, then
    // by name ignoring case, then by number: a look-up needs no folded copy
    // of any name, mostly compares hashes only, and finds the file's first
    // section of a name first.
    std::vector<std::size_t> byName_;
};

// The value of the first line of those whose key is `key` (case ignored), with
// quotation marks that enclose the whole value removed; "" when none has it.
// Lines as SectionLineViews delivers them.
std::u16string_view KeyValueInLines(const std::vector<std::u16string_view>& lines,
                                    std::u16string_view key);

// Case-insensitive equality of section and key names.
bool NamesEqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace rendalix::description
