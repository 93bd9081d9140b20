// Feeds arbitrary bytes to the settings file's parser and writer and checks what must always hold:
// an untouched text comes back byte for byte, in the encoding its byte-order mark names too; a
// written value reads back (also after the result is parsed again); writing the same values once
// more changes nothing; and a saved text reads back in the encoding it was read in.
#include "IniText.h"
#include "TextEncoding.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string Lower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::string PickName(FuzzedDataProvider& in, const char* const (&known)[6])
{
    const auto choice = in.ConsumeIntegralInRange<unsigned>(0, 7);
    return choice < 6 ? known[choice] : in.ConsumeRandomLengthString(12);
}

constexpr const char* Sections[6] = {"Form", "Checked", "Enabled", "form", "CHECKED", ""};
constexpr const char* Keys[6] = {"Top", "Left", "SpinEdit1", "cb_PropLat", "CB_PROPLAT", "x"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const int operations = in.ConsumeIntegralInRange<int>(0, 16);
    const std::string original = in.ConsumeRandomLengthString(size);

    // A file that cannot be decoded is never edited; its bytes still make a text for the checks.
    const auto decoded = DecodeText(original);
    if (decoded)
        Check(EncodeText(decoded->encoding, decoded->text) == original);
    const std::string& start = decoded ? decoded->text : original;

    TIniText text(start);
    Check(text.Bytes() == start);
    for (const char* section : Sections) {
        for (const char* key : Keys) {
            (void)text.ReadInteger(section, key, 50);
        }
    }

    std::map<std::pair<std::string, std::string>, std::pair<std::pair<std::string, std::string>, std::string>> written;
    for (int i = 0; i < operations && in.remaining_bytes() > 0; ++i) {
        const std::string section = PickName(in, Sections);
        const std::string key = PickName(in, Keys);
        const auto before = text.ReadString(section, key);
        const std::string value = in.ConsumeBool() ? std::to_string(in.ConsumeIntegral<int>())
                                                   : in.ConsumeRandomLengthString(16);
        try {
            text.WriteString(section, key, value);
        } catch (const std::invalid_argument&) {
            continue;
        }
        Check(text.ReadString(section, key) == value);
        Check(text.Changed() || before == value);
        written[{Lower(section), Lower(key)}] = {{section, key}, value};
    }
    Check(!written.empty() || !text.Changed());

    const std::string result = text.Bytes();
    if (decoded) {
        // UTF-16 refuses only text that is not UTF-8, which only arbitrary names and values bring in.
        const bool utf16 =
            decoded->encoding == TTextEncoding::Utf16Le || decoded->encoding == TTextEncoding::Utf16Be;
        const auto saved = EncodeText(decoded->encoding, result);
        Check(saved || (utf16 && !written.empty()));
        if (saved) {
            const auto loaded = DecodeText(*saved);
            Check(loaded && loaded->encoding == decoded->encoding && loaded->text == result);
        }
    }

    TIniText reread(result);
    Check(reread.Bytes() == result);
    for (const auto& [name, write] : written) {
        const auto& [spelled, value] = write;
        Check(reread.ReadString(spelled.first, spelled.second) == value);
        Check(text.ReadString(spelled.first, spelled.second) == value);
        reread.WriteString(spelled.first, spelled.second, value);
    }
    Check(!reread.Changed());

    const int number = in.ConsumeIntegral<int>();
    Check(ParseInteger(std::to_string(number)) == number);
    return 0;
}
