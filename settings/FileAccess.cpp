#include "FileAccess.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

using TNativeString = std::filesystem::path::string_type;
using TNativeView = std::basic_string_view<TNativeString::value_type>;

// Built on each call, not held in a static: a save may run while the program's statics are still
// being set up.
TNativeString TemporaryEnding()
{
    return {'.', 't', 'm', 'p'};
}

TNativeString TemporaryPrefix(const std::filesystem::path& file)
{
    // Going through path gives the dot in the native character type; "a.INI" becomes ".a.INI.".
    return std::filesystem::path(".").native() + file.filename().native() + std::filesystem::path(".").native();
}

bool IsDigit(TNativeString::value_type c)
{
    return c >= '0' && c <= '9';
}

// Consumes one or more digits and the dot after them.
bool SkipNumberAndDot(TNativeView& text)
{
    std::size_t digits = 0;
    while (digits < text.size() && IsDigit(text[digits])) ++digits;
    if (digits == 0 || digits == text.size() || text[digits] != '.')
        return false;
    text.remove_prefix(digits + 1);
    return true;
}

}  // namespace

std::filesystem::path TemporaryNameFor(const std::filesystem::path& file, unsigned long process,
                                       unsigned long serial)
{
    return TemporaryPrefix(file) +
           std::filesystem::path(std::to_string(process) + "." + std::to_string(serial)).native() +
           TemporaryEnding();
}

bool IsTemporaryNameOf(const std::filesystem::path& file, const std::filesystem::path& name)
{
    const TNativeString prefix = TemporaryPrefix(file);
    TNativeView rest(name.native());
    // The length test keeps prefix and ending from sharing a dot, as they would in ".a.INI.tmp".
    if (rest.size() < prefix.size() + TemporaryEnding().size() || !rest.starts_with(prefix) ||
        !rest.ends_with(TemporaryEnding()))
        return false;
    rest.remove_prefix(prefix.size());
    // From ".a.INI.12.3.tmp" this leaves "12.3.", two numbers each closed by a dot.
    rest.remove_suffix(TemporaryEnding().size() - 1);  // the ending's dot closes the serial
    return SkipNumberAndDot(rest) && SkipNumberAndDot(rest) && rest.empty();
}

TFileError::TFileError(const std::string& what, std::string path, TFileCause cause, std::string reason,
                       TFileLeft left)
    : std::runtime_error(what + (path.empty() ? "" : " " + path) + ": " +
                         (cause == TFileCause::HeldByAnotherProgram ? "another program holds it" : reason)),
      path_(std::move(path)),
      cause_(cause),
      reason_(std::move(reason)),
      left_(left)
{
}

TFileError::TFileError(const std::string& what, const std::filesystem::path& file, TSystemError error,
                       TFileLeft left)
    : TFileError(what, DisplayPath(file), TFileCause::SystemRefusal, SystemErrorText(error), left)
{
}

TFileError::TFileError(const std::string& what, const std::filesystem::path& file, TFileCause cause)
    : TFileError(what, DisplayPath(file), cause, {}, TFileLeft::Whole)
{
}

TFileError::TFileError(const std::string& what, const std::filesystem::path& file, TFileFault fault)
    : TFileError(what, file, SystemErrorFor(fault))
{
}

void RefuseIfTooLarge(std::uintmax_t size, const std::filesystem::path& file)
{
    // A file of exactly 64 MiB still passes.
    if (size > MaxRegularFileSize)
        throw TFileError("refused, too large for a settings file:", file, TFileFault::TooLarge);
}
