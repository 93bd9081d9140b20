#include "TextEncoding.h"

#include <cstddef>
#include <string_view>
#include <utility>

namespace {

constexpr std::string_view Utf8Mark = "\xef\xbb\xbf";
constexpr std::string_view Utf16LeMark = "\xff\xfe";
constexpr std::string_view Utf16BeMark = "\xfe\xff";

bool IsHighSurrogate(char32_t unit)
{
    return unit >= 0xd800 && unit <= 0xdbff;
}

bool IsLowSurrogate(char32_t unit)
{
    return unit >= 0xdc00 && unit <= 0xdfff;
}

void AppendUtf8(std::string& out, char32_t point)
{
    const auto byte = [&out](char32_t value) { out += static_cast<char>(value); };
    if (point < 0x80) {
        byte(point);
    } else if (point < 0x800) {
        byte(0xc0 | point >> 6);
        byte(0x80 | (point & 0x3f));
    } else if (point < 0x10000) {
        byte(0xe0 | point >> 12);
        byte(0x80 | (point >> 6 & 0x3f));
        byte(0x80 | (point & 0x3f));
    } else {
        byte(0xf0 | point >> 18);
        byte(0x80 | (point >> 12 & 0x3f));
        byte(0x80 | (point >> 6 & 0x3f));
        byte(0x80 | (point & 0x3f));
    }
}

std::optional<std::string> Utf16ToUtf8(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    const auto unitAt = [bytes, bigEndian](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return static_cast<char32_t>(bigEndian ? first << 8 | second : second << 8 | first);
    };
    std::string out;
    out.reserve(bytes.size() / 2 * 3);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        char32_t point = unitAt(i);
        if (IsLowSurrogate(point))
            return std::nullopt;
        if (IsHighSurrogate(point)) {
            if (i + 2 >= bytes.size() || !IsLowSurrogate(unitAt(i + 2)))
                return std::nullopt;
            i += 2;
            point = 0x10000 + ((point - 0xd800) << 10) + (unitAt(i) - 0xdc00);
        }
        AppendUtf8(out, point);
    }
    return out;
}

// The next code point of well-formed UTF-8 at text[i], advancing i; nullopt for anything else
// (stray or missing continuation bytes, overlong forms, surrogates, points past U+10FFFF).
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i)
{
    const auto lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    std::size_t more = 0;
    char32_t point = 0;
    char32_t least = 0;
    if ((lead & 0xe0) == 0xc0) {
        more = 1;
        point = lead & 0x1f;
        least = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
        more = 2;
        point = lead & 0x0f;
        least = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
        more = 3;
        point = lead & 0x07;
        least = 0x10000;
    } else {
        return std::nullopt;
    }
    for (; more > 0; --more) {
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xc0) != 0x80)
            return std::nullopt;
        point = point << 6 | (static_cast<unsigned char>(text[i++]) & 0x3f);
    }
    if (point < least || point > 0x10ffff || IsHighSurrogate(point) || IsLowSurrogate(point))
        return std::nullopt;
    return point;
}

std::optional<std::string> Utf8ToUtf16(std::string_view text, bool bigEndian)
{
    std::string out;
    out.reserve(2 + text.size() * 2);
    out += bigEndian ? Utf16BeMark : Utf16LeMark;
    const auto unit = [&out, bigEndian](char32_t value) {
        const char high = static_cast<char>(value >> 8);
        const char low = static_cast<char>(value & 0xff);
        out += bigEndian ? high : low;
        out += bigEndian ? low : high;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto point = NextCodePoint(text, i);
        if (!point)
            return std::nullopt;
        if (*point < 0x10000) {
            unit(*point);
        } else {
            unit(0xd800 + ((*point - 0x10000) >> 10));
            unit(0xdc00 + ((*point - 0x10000) & 0x3ff));
        }
    }
    return out;
}

}  // namespace

std::optional<TDecodedText> DecodeText(std::string bytes)
{
    const std::string_view all = bytes;
    if (all.starts_with(Utf8Mark)) {
        bytes.erase(0, Utf8Mark.size());
        return TDecodedText{TTextEncoding::Utf8, std::move(bytes)};
    }
    const bool littleEndian = all.starts_with(Utf16LeMark);
    if (!littleEndian && !all.starts_with(Utf16BeMark))
        return TDecodedText{TTextEncoding::SingleByte, std::move(bytes)};
    auto text = Utf16ToUtf8(all.substr(2), !littleEndian);
    if (!text)
        return std::nullopt;
    return TDecodedText{littleEndian ? TTextEncoding::Utf16Le : TTextEncoding::Utf16Be, std::move(*text)};
}

std::optional<std::string> EncodeText(TTextEncoding encoding, std::string text)
{
    switch (encoding) {
        case TTextEncoding::SingleByte: return text;
        case TTextEncoding::Utf8: return std::string(Utf8Mark) + text;
        case TTextEncoding::Utf16Le: return Utf8ToUtf16(text, false);
        case TTextEncoding::Utf16Be: return Utf8ToUtf16(text, true);
    }
    return std::nullopt;
}
