#pragma once

#include <optional>
#include <string>

// How the settings file's bytes stand for its text. A file without a byte-order mark is single-byte
// text and is taken as it is; a mark names the encoding of the rest. The INI layer works on the
// single-byte text or on UTF-8, so a UTF-16 file is turned into UTF-8 for it and back when saved.
enum class TTextEncoding {
    SingleByte,  // no mark: the bytes are the text
    Utf8,        // EF BB BF, then UTF-8 taken byte for byte
    Utf16Le,     // FF FE, then UTF-16 little-endian
    Utf16Be,     // FE FF, then UTF-16 big-endian
};

struct TDecodedText {
    TTextEncoding encoding = TTextEncoding::SingleByte;
    std::string text;  // without the mark; UTF-8 for a UTF-16 file
};

// nullopt when the mark names UTF-16 and the rest is not UTF-16: an odd number of bytes or a
// surrogate without its pair. Such a file cannot be rewritten without losing what it holds.
std::optional<TDecodedText> DecodeText(std::string bytes);

// The file's bytes for a text in an encoding, the mark included. For a text that DecodeText gave,
// this is the file it came from, byte for byte. nullopt when the encoding is UTF-16 and the text
// is not well-formed UTF-8.
std::optional<std::string> EncodeText(TTextEncoding encoding, std::string text);
