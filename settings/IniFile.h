#pragma once

#include "FileAccess.h"
#include "IniText.h"
#include "TextEncoding.h"

#include <filesystem>
#include <string_view>

// The settings file object: reads the whole file when created, answers reads from memory, collects
// writes, and UpdateFile saves them at once, in the encoding the file was read in (TextEncoding.h).
// Fails with TFileError: when created, if something other than a regular file stands at the path,
// the file cannot be read or its bytes are not text in the encoding its byte-order mark names; at
// the first write, if the file is read-only; in UpdateFile, if the new content cannot be put in place.
class TIniFile {
public:
    explicit TIniFile(const std::filesystem::path& file, TFileIo& io = SystemFileIo());

    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Saves atomically when a value has changed; with nothing changed the file is left untouched.
    void UpdateFile();

private:
    void BeforeWrite();

    std::filesystem::path file_;  // symbolic links followed
    TFileIo& io_;
    TTextEncoding encoding_ = TTextEncoding::SingleByte;  // a new file is single-byte text
    TIniText text_;
    bool writable_ = false;
};
