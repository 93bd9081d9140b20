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
// the first write that changes the text, if the file to write is read-only; in UpdateFile, if the new
// content cannot be put in place. An empty path (the program could not tell where it lives) is
// refused too.
class TIniFile {
public:
    explicit TIniFile(const std::filesystem::path& file, TFileIo& io = SystemFileIo());
    // Reads `readFrom` and saves to `writeTo`: the whole text, with the values written, moves there.
    TIniFile(const std::filesystem::path& readFrom, const std::filesystem::path& writeTo,
             TFileIo& io = SystemFileIo());

    int ReadInteger(std::string_view section, std::string_view key, int fallback) const;
    void WriteInteger(std::string_view section, std::string_view key, int value);

    // Whether the file was there when it was read.
    bool Existed() const { return existed_; }
    // Whether a value written differs from what was read, so UpdateFile has something to save.
    bool Changed() const { return text_.Changed(); }

    // Saves atomically when a value has changed; with nothing changed the file is left untouched.
    // Either way the temporary files that killed saves left beside it are removed.
    void UpdateFile();

private:
    void CheckWritable() const;

    std::filesystem::path file_;    // symbolic links followed
    std::filesystem::path target_;  // where UpdateFile saves; symbolic links followed
    TFileIo& io_;
    TTextEncoding encoding_ = TTextEncoding::SingleByte;  // a new file is single-byte text
    TIniText text_;
    bool existed_ = false;
};
