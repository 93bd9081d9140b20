#include "IniFile.h"

#include <utility>

TIniFile::TIniFile(const std::filesystem::path& file, TFileIo& io) : file_(FollowLinks(file)), io_(io)
{
    auto bytes = ReadRegularFile(file_, io_);
    if (!bytes)
        return;
    auto decoded = DecodeText(std::move(*bytes));
    if (!decoded)
        throw TFileError("settings file is not text in the encoding its byte-order mark names: " + file_.string());
    encoding_ = decoded->encoding;
    text_ = TIniText(std::move(decoded->text));
}

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const
{
    return text_.ReadInteger(section, key, fallback);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    BeforeWrite();
    text_.WriteInteger(section, key, value);
}

void TIniFile::BeforeWrite()
{
    if (writable_)
        return;
    if (IsReadOnly(file_))
        throw TFileError("read-only settings file: " + file_.string());
    writable_ = true;
}

void TIniFile::UpdateFile()
{
    if (!text_.Changed())
        return;
    const auto bytes = EncodeText(encoding_, text_.Bytes());
    if (!bytes)
        throw TFileError("settings text cannot be written in the file's encoding: " + file_.string());
    ReplaceFile(file_, *bytes, io_);
}
