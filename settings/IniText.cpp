#include "IniText.h"

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <utility>

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsLineBreak(char c)
{
    return c == '\r' || c == '\n';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view Unquote(std::string_view text)
{
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return text.substr(1, text.size() - 2);
    return text;
}

char AsciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

// A header runs from its "[" to the last "]" of the line.
std::string_view SectionName(std::string_view line)
{
    const std::size_t open = line.find('[');
    const std::size_t close = line.rfind(']');
    return Trim(line.substr(open + 1, close - open - 1));
}

std::string_view KeyName(std::string_view line)
{
    return Trim(line.substr(0, line.find('=')));
}

std::string_view KeyValue(std::string_view line)
{
    return Unquote(Trim(line.substr(line.find('=') + 1)));
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool HasLineBreak(std::string_view text)
{
    return text.find_first_of("\r\n") != std::string_view::npos;
}

}  // namespace

std::optional<int> ParseInteger(std::string_view text)
{
    text = Trim(text);
    long long value = 0;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        for (const char c : text.substr(2)) {
            const int digit = HexDigit(c);
            if (digit < 0)
                return std::nullopt;
            value = value * 16 + digit;
            if (value > INT_MAX)
                return std::nullopt;
        }
        return static_cast<int>(value);
    }
    const bool negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '-' || text.front() == '+'))
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > static_cast<long long>(INT_MAX) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

TIniText::TIniText(std::string bytes) : bytes_(std::move(bytes))
{
    Parse();
}

namespace {

struct TLineSpan {
    std::size_t end;   // where the line's own bytes end
    std::size_t next;  // where the next line begins, after the line break
};

TLineSpan LineFrom(std::string_view all, std::size_t begin)
{
    std::size_t end = begin;
    while (end < all.size() && !IsLineBreak(all[end]))
        ++end;
    std::size_t next = end;
    if (end < all.size())
        next += all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1;
    return {end, next};
}

bool IsHeader(std::string_view line, std::size_t first)
{
    const std::size_t close = line.rfind(']');
    return line[first] == '[' && close != std::string_view::npos && close > first;
}

// A "[" line without its "]" is neither header nor key: it is kept but not understood.
bool IsKey(std::string_view line, std::size_t first)
{
    return line[first] != ';' && line[first] != '[' && line.find('=') != std::string_view::npos;
}

}  // namespace

// Only the section headers are found here. The key lines of a section are looked for the first
// time a key of that section is asked for, so a large section nobody asks about costs nothing.
void TIniText::Parse()
{
    const std::string_view all = bytes_;
    bool lineEndKnown = false;
    for (std::size_t begin = 0; begin < all.size();) {
        const TLineSpan span = LineFrom(all, begin);
        if (!lineEndKnown && span.next > span.end) {
            lineEnd_ = all.substr(span.end, span.next - span.end);
            lineEndKnown = true;
        }
        const std::string_view line = all.substr(begin, span.end - begin);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && IsHeader(line, first)) {
            headers_.push_back(entries_.size());
            entries_.push_back({begin, line.size(), NoText, TKind::Section});
        }
        begin = span.next;
    }
}

void TIniText::IndexKeys(std::size_t header) const
{
    if (entries_[header].added || entries_[header].keysIndexed)
        return;
    entries_[header].keysIndexed = true;

    const std::string_view all = bytes_;
    const std::size_t end = SectionBytesEnd(header);
    std::vector<TEntry> keys;
    for (std::size_t begin = LineFrom(all, entries_[header].begin).next; begin < end;) {
        const TLineSpan span = LineFrom(all, begin);
        const std::string_view line = all.substr(begin, span.end - begin);
        const std::size_t first = line.find_first_not_of(" \t");
        if (first != std::string_view::npos && IsKey(line, first))
            keys.push_back({begin, line.size(), NoText, TKind::Key});
        begin = span.next;
    }
    if (keys.empty())
        return;
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(header) + 1, keys.begin(), keys.end());
    for (std::size_t& other : headers_) {
        if (other > header)
            other += keys.size();
    }
}

// Where the next header that stood in the file begins: headers added since all go at the end.
std::size_t TIniText::SectionBytesEnd(std::size_t header) const
{
    for (auto next = std::upper_bound(headers_.begin(), headers_.end(), header); next != headers_.end(); ++next) {
        if (!entries_[*next].added)
            return entries_[*next].begin;
    }
    return bytes_.size();
}

std::string_view TIniText::LineOf(const TEntry& entry) const
{
    if (entry.text != NoText)
        return texts_[entry.text];
    return std::string_view(bytes_).substr(entry.begin, entry.length);
}

std::optional<std::size_t> TIniText::FindSection(std::string_view section) const
{
    for (const std::size_t header : headers_) {
        if (SameName(SectionName(LineOf(entries_[header])), section))
            return header;
    }
    return std::nullopt;
}

std::size_t TIniText::SectionEnd(std::size_t header) const
{
    const auto next = std::upper_bound(headers_.begin(), headers_.end(), header);
    return next == headers_.end() ? entries_.size() : *next;
}

std::optional<std::size_t> TIniText::FindKey(std::size_t header, std::string_view key) const
{
    IndexKeys(header);
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (SameName(KeyName(LineOf(entries_[i])), key))
            return i;
    }
    return std::nullopt;
}

// Just after the line break of the section's last non-blank line.
std::size_t TIniText::AddedLinePosition(std::size_t header) const
{
    if (entries_[header].added)
        return bytes_.size();
    std::size_t end = SectionBytesEnd(header);
    while (end > entries_[header].begin && (IsBlank(bytes_[end - 1]) || IsLineBreak(bytes_[end - 1])))
        --end;
    return LineFrom(bytes_, end).next;
}

void TIniText::Insert(std::size_t at, TEntry entry)
{
    entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(at), entry);
    for (std::size_t& header : headers_) {
        if (header >= at)
            ++header;
    }
    if (entry.kind == TKind::Section)
        headers_.insert(std::lower_bound(headers_.begin(), headers_.end(), at), at);
}

std::optional<std::string> TIniText::ReadString(std::string_view section, std::string_view key) const
{
    const auto header = FindSection(section);
    if (!header)
        return std::nullopt;
    const auto line = FindKey(*header, key);
    if (!line)
        return std::nullopt;
    return std::string(KeyValue(LineOf(entries_[*line])));
}

int TIniText::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    const auto text = ReadString(section, key);
    return text ? ParseInteger(*text).value_or(fallback) : fallback;
}

void TIniText::WriteString(std::string_view section, std::string_view key, std::string_view value)
{
    if (HasLineBreak(section) || Trim(section) != section)
        throw std::invalid_argument("unusable section name");
    if (key.empty() || HasLineBreak(key) || Trim(key) != key || key.find('=') != std::string_view::npos ||
        key.front() == ';' || key.front() == '[')
        throw std::invalid_argument("unusable key name");
    if (HasLineBreak(value) || Unquote(Trim(value)) != value)
        throw std::invalid_argument("unusable value");

    auto header = FindSection(section);
    if (header) {
        if (const auto line = FindKey(*header, key)) {
            TEntry& entry = entries_[*line];
            const std::string_view current = LineOf(entry);
            if (KeyValue(current) == value)
                return;
            std::string text = std::string(KeyName(current)) + "=" + std::string(value);
            if (entry.text == NoText) {
                entry.text = texts_.size();
                texts_.push_back(std::move(text));
            } else {
                texts_[entry.text] = std::move(text);
            }
            changed_ = true;
            return;
        }
    } else {
        const TEntry entry{bytes_.size(), 0, texts_.size(), TKind::Section, true};
        texts_.push_back("[" + std::string(section) + "]");
        header = entries_.size();
        Insert(*header, entry);
    }
    TEntry entry{AddedLinePosition(*header), 0, texts_.size(), TKind::Key, true};
    texts_.push_back(std::string(key) + "=" + std::string(value));
    Insert(SectionEnd(*header), entry);
    changed_ = true;
}

void TIniText::WriteInteger(std::string_view section, std::string_view key, int value)
{
    WriteString(section, key, std::to_string(value));
}

std::string TIniText::Bytes() const
{
    std::string out;
    out.reserve(bytes_.size() + 64 * texts_.size());
    std::size_t copied = 0;
    for (const TEntry& entry : entries_) {
        if (entry.text == NoText)
            continue;
        out.append(bytes_, copied, entry.begin - copied);
        copied = entry.begin;
        if (entry.added) {
            if (!out.empty() && !IsLineBreak(out.back()))
                out += lineEnd_;
            out += texts_[entry.text];
            out += lineEnd_;
        } else {
            // A rewritten line keeps its own line break, which follows it in bytes_.
            out += texts_[entry.text];
            copied += entry.length;
        }
    }
    out.append(bytes_, copied);
    return out;
}
