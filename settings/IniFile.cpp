#include "IniFile.h"

#include <utility>

TIniFile::TIniFile(const std::filesystem::path& file, TFileIo& io) : file_(FollowLinks(file)), io_(io)
{
    if (auto bytes = ReadRegularFile(file_, io_))
        text_ = TIniText(std::move(*bytes));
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
    if (text_.Changed())
        ReplaceFileBytes(file_, text_.Bytes(), io_);
}
