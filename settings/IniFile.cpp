#include "IniFile.h"

#include <utility>

TIniFile::TIniFile(const std::filesystem::path& file, TFileIo& io) : TIniFile(file, file, io) {}

TIniFile::TIniFile(const std::filesystem::path& readFrom, const std::filesystem::path& writeTo, TFileIo& io)
    : io_(io)
{
    if (readFrom.empty() || writeTo.empty())
        throw TFileError("cannot tell where the settings file is", {}, TFileFault::UnknownPath);
    file_ = FollowLinks(readFrom);
    target_ = readFrom == writeTo ? file_ : FollowLinks(writeTo);
    auto bytes = ReadRegularFile(file_, io_);
    if (!bytes)
        return;
    existed_ = true;
    auto decoded = DecodeText(std::move(*bytes));
    if (!decoded)
        throw TFileError("refused, not text in the encoding its byte-order mark names:", file_,
                         TFileFault::NotText);
    encoding_ = decoded->encoding;
    text_ = TIniText(std::move(decoded->text));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    return text_.ReadInteger(section, key, fallback);
}

// A read-only file holding every value already is no failure: there is nothing to write.
void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    const bool changedBefore = text_.Changed();
    text_.WriteInteger(section, key, value);
    if (text_.Changed() && !changedBefore)
        CheckWritable();
}

void TIniFile::CheckWritable() const
{
    if (IsReadOnly(target_))
        throw TFileError("kept the read-only settings file", target_, TFileFault::ReadOnly);
}

void TIniFile::UpdateFile()
{
    if (!text_.Changed()) {
        RemoveLeftoverTemporaries(target_);
        return;
    }
    const auto bytes = EncodeText(encoding_, text_.Bytes());
    if (!bytes)
        throw TFileError("cannot write the settings in the encoding of", file_, TFileFault::NotText);
    ReplaceFileBytes(target_, *bytes, io_);
}
