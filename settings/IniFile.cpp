#include "IniFile.h"

#include <utility>

TIniFile::TIniFile(const std::filesystem::path& file, TFileIo& io) : io_(io)
{
    if (file.empty())
        throw TFileError("the settings file's path is unknown");
    file_ = FollowLinks(file);
    auto bytes = ReadRegularFile(file_, io_);
    if (!bytes)
        return;
    existed_ = true;
    auto decoded = DecodeText(std::move(*bytes));
    if (!decoded)
        throw TFileError("settings file is not text in the encoding its byte-order mark names: " +
                         DisplayPath(file_));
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
    if (IsReadOnly(file_))
        throw TFileError("read-only settings file: " + DisplayPath(file_));
}

void TIniFile::UpdateFile()
{
    if (!text_.Changed()) {
        RemoveLeftoverTemporaries(file_);
        return;
    }
    const auto bytes = EncodeText(encoding_, text_.Bytes());
    if (!bytes)
        throw TFileError("settings text cannot be written in the file's encoding: " + DisplayPath(file_));
    ReplaceFileBytes(file_, *bytes, io_);
}
