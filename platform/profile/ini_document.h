#pragma once
// The text of a private-profile (INI) file, parsed the way the other platform's profile calls
// parse it, and edited so that every line not touched keeps its text:
//   - "[name]" opens a section (the name is what lies before the last "]", without blanks around
//     it, as names looked up are trimmed); lines before the
//     first section belong to none and are never found;
//   - any other line is an entry: the key is the trimmed text before the first "=", the value
//     the trimmed text after it; a line without "=" is a key without a value;
//   - lines whose first non-blank character is ";" are comments;
//   - sections and keys are found without regard to (ASCII) case, the first of several equal
//     ones winning.

#include <string>
#include <string_view>
#include <vector>

namespace platform::profile {

class IniDocument {
public:
    explicit IniDocument(std::string_view text = {});

    // The file's text; lines end as the file's first line did ("\r\n" for a new file).
    std::string Serialize() const;

    // The trimmed value of the key, or nullptr when the key or its "=" is missing.
    const std::string* FindValue(std::string_view section, std::string_view key) const;
    // "key=value" for each entry of the section ("key" for an entry without "="), comments and
    // blank lines left out.
    std::vector<std::string> SectionLines(std::string_view section) const;
    std::vector<std::string> Keys(std::string_view section) const;
    // Each section name once, in its first spelling, in file order.
    std::vector<std::string> SectionNames() const;

    // Sets the value of an existing key in place (its spelling kept), or adds the key after the
    // last entry of the section, or adds the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    // Removes the first entry of the key; false when there was none.
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every section of that name with its lines; false when there was none.
    bool DeleteSection(std::string_view section);

private:
    enum class Kind { kBlank, kComment, kSection, kEntry };
    struct Line {
        Kind kind = Kind::kBlank;
        std::string text;   // the line as read, without its line end
        std::string name;   // section name or key
        std::string value;  // entry value
        bool has_value = false;
    };

    static Line Parse(std::string_view raw);
    static Line MakeEntry(std::string_view key, std::string_view value);
    // Index of the first section header of that name, or npos.
    std::size_t FindSection(std::string_view section) const;
    // One past the last line of the section whose header is at `header`.
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindEntry(std::size_t header, std::string_view key) const;

    std::vector<Line> lines_;
    std::string eol_ = "\r\n";
};

}  // namespace platform::profile
