#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Reads a 32-bit integer the way the settings file stores one: decimal with an optional sign, or
// "0x"/"0X" followed by hex digits; spaces and tabs around it are ignored. Anything else, and any
// value outside the int range, gives std::nullopt.
std::optional<int> ParseInteger(std::string_view text);

// The text of an INI file, kept as the bytes it was read from. Lines are split once; reading and
// writing a key touch only that key's line, every other byte stays as it was. Section and key names
// match without regard to ASCII case, and where a section or a key stands twice the first one counts.
class TIniText {
public:
    // Line ending of lines added to a file that has none yet.
    static constexpr std::string_view NewFileLineEnd = "\r\n";

    TIniText() = default;
    explicit TIniText(std::string bytes);

    // The value trimmed of spaces and tabs, with one pair of matching quotes removed; nullopt when
    // the section or the key is missing.
    std::optional<std::string> ReadString(std::string_view section, std::string_view key) const;
    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;

    // An existing key's line becomes "name=value" in its place; a missing key goes after the last
    // non-blank line of its section; a missing section goes right after the file's last line, with
    // no blank line before it, as the Windows profile functions add one. Writing the value a key
    // already has changes nothing. Throws std::invalid_argument for a name or value that could not
    // be read back as written (line breaks, "=" in a key, surrounding blanks, ...).
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Whether any write has changed the text since it was read.
    bool Changed() const { return changed_; }
    std::string Bytes() const;

private:
    enum class TKind : unsigned char { Section, Key };

    // A section header or a key line. Original lines point into bytes_; written and added lines
    // carry their own text in texts_.
    struct TEntry {
        std::size_t begin = 0;   // where the line starts in bytes_, or where an added line goes
        std::size_t length = 0;  // of an original line, without its line ending
        std::size_t text = NoText;
        TKind kind = TKind::Key;
        bool added = false;
        bool keysIndexed = false;  // a header whose key lines have been looked for
    };
    static constexpr std::size_t NoText = static_cast<std::size_t>(-1);

    void Parse();
    std::string_view LineOf(const TEntry& entry) const;
    std::optional<std::size_t> FindSection(std::string_view section) const;
    void IndexKeys(std::size_t header) const;
    std::size_t SectionBytesEnd(std::size_t header) const;
    std::size_t SectionEnd(std::size_t header) const;  // index of the next header entry, or size
    std::optional<std::size_t> FindKey(std::size_t header, std::string_view key) const;
    std::size_t AddedLinePosition(std::size_t header) const;
    void Insert(std::size_t at, TEntry entry);

    std::string bytes_;
    std::string lineEnd_{NewFileLineEnd};
    // Filled as sections are asked for, which reading does too; hence mutable.
    mutable std::vector<TEntry> entries_;
    mutable std::vector<std::size_t> headers_;  // indices into entries_ of the section headers, in order
    std::vector<std::string> texts_;
    bool changed_ = false;
};
