#include "FileAccess.h"
#include "FileAccessWindows.h"
#include "Patience.h"
#include "WriteInPlace.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cwchar>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <windows.h>

namespace {

std::string Utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                           nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(std::max(size, 0)), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                          nullptr);
    return bytes;
}

// The text of a system message in `language`, its closing full stop and line break taken off.
std::optional<std::string> MessageText(DWORD error, DWORD language)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        error, language, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0)
        return std::nullopt;
    std::wstring_view text(buffer, length);
    while (!text.empty() &&
           (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' || text.back() == L'.'))
        text.remove_suffix(1);
    std::string result = Utf8(text);
    ::LocalFree(buffer);
    return result;
}

[[noreturn]] void Fail(const std::string& what, const std::filesystem::path& file, DWORD error = ::GetLastError())
{
    throw TFileError(what, file, error);
}

[[noreturn]] void RefuseNonRegular(const std::filesystem::path& file)
{
    throw TFileError("refused, not a regular file:", file, TFileFault::NotARegularFile);
}

class THandle {
public:
    explicit THandle(HANDLE handle) : handle_(handle) {}
    THandle(const THandle&) = delete;
    THandle& operator=(const THandle&) = delete;
    ~THandle()
    {
        if (Valid())
            ::CloseHandle(handle_);
    }
    HANDLE Get() const { return handle_; }
    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

private:
    HANDLE handle_;
};

// The byte the in-place turn locks: far past the end of any settings file, where no reader or
// writer of the file's bytes ever comes.
OVERLAPPED TurnRange()
{
    OVERLAPPED at{};
    at.OffsetHigh = 1u << 30;  // 2^62
    return at;
}

// Opening a file that is being deleted or replaced is refused with "access denied", and where a
// handle can still be had it says so; a file whose access rules deny this user shows its
// attributes through its folder, and is not going away.
bool IsBeingDeleted(const std::filesystem::path& file)
{
    const THandle handle(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (!handle.Valid())
        return ::GetLastError() == ERROR_ACCESS_DENIED &&
               ::GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES &&
               ::GetLastError() == ERROR_ACCESS_DENIED;
    FILE_STANDARD_INFO info{};
    return ::GetFileInformationByHandleEx(handle.Get(), FileStandardInfo, &info, sizeof info) &&
           info.DeletePending;
}

}  // namespace

// Virus scanners, indexers, backup tools and a second copy of the program saving at the same moment
// hold the file for a moment; a file being replaced or deleted is gone in a moment too. Any other
// refusal, a file whose access rules deny this user among them, is answered at once. Leaves the
// system's error code as it found it.
bool IsPassingRefusal(TSystemError error, const std::filesystem::path& file)
{
    const bool passing = error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION ||
                         (error == ERROR_ACCESS_DENIED && IsBeingDeleted(file));
    ::SetLastError(error);
    return passing;
}

bool SetFileLength(TNativeFile file, std::uintmax_t length)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(length);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file);
}

bool WriteFileAt(TNativeFile file, std::uintmax_t offset, std::string_view bytes, TFileIo& io)
{
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(offset);
    return ::SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && io.WriteAll(file, bytes);
}

TSystemError LastSystemError()
{
    return ::GetLastError();
}

namespace {

// Runs `attempt` on the file until it succeeds, or fails for a reason that does not pass, or the
// wait is over. `attempt` returns whether it succeeded and leaves the system's error code set when
// it did not.
template <typename TAttempt>
bool RetryWhileHeld(const std::filesystem::path& file, TAttempt attempt)
{
    return Patiently(attempt, [&] { return IsPassingRefusal(::GetLastError(), file); });
}

// Reserved names such as NUL, CON, COM1 or NUL.INI name a device in any folder; the system's full
// form of such a path is in the device namespace.
bool NamesADevice(const std::filesystem::path& file)
{
    const DWORD size = ::GetFullPathNameW(file.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return false;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(file.c_str(), size, full.data(), nullptr);
    full.resize(std::min<DWORD>(length, size));
    return full.starts_with(L"\\\\.\\");
}

bool IsMissing(DWORD error)
{
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

// An open handle that is a file on a disk: not a folder, a device, a pipe or a console.
bool IsDiskFile(HANDLE handle)
{
    BY_HANDLE_FILE_INFORMATION info{};
    return ::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileInformationByHandle(handle, &info) &&
           (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::filesystem::path FolderOf(const std::filesystem::path& file)
{
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Makes the file vanish when its last handle closes; through the handle, so only the file this
// save holds can be affected, whatever its name leads to meanwhile.
bool DeleteOnClose(HANDLE handle)
{
    FILE_DISPOSITION_INFO disposition{};
    disposition.DeleteFile = TRUE;
    return ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
}

}  // namespace

// A writer holds its temporary file open, sharing it with readers only, from creating it until it
// has been moved into place, so a temporary we can open for deletion belongs to a save that was
// killed. Links and folders under our names are not opened; a leftover that cannot be removed does
// not stop the save.
void RemoveLeftoverTemporaries(const std::filesystem::path& file)
{
    const std::filesystem::path folder = FolderOf(file);
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW((folder / L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::filesystem::path> candidates;
    do {
        if ((found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
            IsTemporaryNameOf(file, found.cFileName))
            candidates.push_back(folder / found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);

    for (const auto& candidate : candidates) {
        const THandle handle(::CreateFileW(candidate.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
        BY_HANDLE_FILE_INFORMATION info{};
        if (handle.Valid() && ::GetFileType(handle.Get()) == FILE_TYPE_DISK &&
            ::GetFileInformationByHandle(handle.Get(), &info) &&
            (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0)
            DeleteOnClose(handle.Get());
    }
}

namespace {

// Created exclusively and held from the start, shared with readers only, so neither another save
// nor a cleaner can open it for writing, delete or replace it while this save writes; and once it
// is the settings file, others can read it at once. INVALID_HANDLE_VALUE, the system's error set,
// when none can be made.
HANDLE CreateTemporary(const std::filesystem::path& file, DWORD attributes, std::filesystem::path& created)
{
    static std::atomic<unsigned long> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::filesystem::path candidate =
            FolderOf(file) / TemporaryNameFor(file, ::GetCurrentProcessId(), serial++);
        const HANDLE handle = ::CreateFileW(candidate.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ, nullptr,
                                            CREATE_NEW, attributes, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            created = std::move(candidate);
            return handle;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return INVALID_HANDLE_VALUE;
    }
    ::SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
}

// Removes the temporary file unless it has been moved into place.
class TTemporaryFile {
public:
    TTemporaryFile(HANDLE handle, std::filesystem::path path) : handle_(handle), path_(std::move(path)) {}
    TTemporaryFile(const TTemporaryFile&) = delete;
    TTemporaryFile& operator=(const TTemporaryFile&) = delete;
    ~TTemporaryFile()
    {
        if (!kept_)
            DeleteOnClose(handle_.Get());
    }
    HANDLE Get() const { return handle_.Get(); }
    const std::filesystem::path& Path() const { return path_; }
    void Keep() { kept_ = true; }

private:
    THandle handle_;
    std::filesystem::path path_;
    bool kept_ = false;
};

// Another program holds the file: a rename over a file held open is refused as "access denied".
bool IsHeldRefusal(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION || error == ERROR_ACCESS_DENIED;
}

// Moves the held temporary over the file through its own handle: a move by name would need the
// handle closed first, and in that moment a cleaner could take the temporary for a leftover.
bool MoveOver(HANDLE temporary, const std::filesystem::path& file)
{
    const std::wstring target = std::filesystem::absolute(file).native();
    std::vector<unsigned char> buffer(sizeof(FILE_RENAME_INFO) + (target.size() + 1) * sizeof(wchar_t));
    auto* rename = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
    rename->ReplaceIfExists = TRUE;
    rename->RootDirectory = nullptr;
    rename->FileNameLength = static_cast<DWORD>(target.size() * sizeof(wchar_t));
    std::wmemcpy(rename->FileName, target.c_str(), target.size() + 1);
    return ::SetFileInformationByHandle(temporary, FileRenameInfo, rename, static_cast<DWORD>(buffer.size()));
}

// Two copies of the program writing one file in place would splice their bytes; the sharing mode
// cannot keep them apart, since it must let in holders that write (sync tools, editors). They take
// turns through a lock on the file itself (TFileIo::TakeTurn), so every path to it (a short name, a
// mapped drive and its UNC path) and every session and user lead to one turn. Only a process that
// has the file open can take it, not one that could merely read the file's attributes; one that
// keeps it past the wait holds the file, and the save says so. Given back before the handle closes:
// the system may take its time to drop the locks of a closed handle.
class TInPlaceTurn {
public:
    TInPlaceTurn(HANDLE file, const std::filesystem::path& path, TFileIo& io) : file_(file)
    {
        AwaitTurn(file, path, io);
    }
    TInPlaceTurn(const TInPlaceTurn&) = delete;
    TInPlaceTurn& operator=(const TInPlaceTurn&) = delete;
    ~TInPlaceTurn()
    {
        OVERLAPPED at = TurnRange();
        ::UnlockFileEx(file_, 0, 1, 0, &at);
    }

private:
    HANDLE file_;
};

// The last resort when the file may not be replaced (another program holds it open without sharing
// deletion, or the folder takes no new file). False, the system's error set, when the file cannot be
// opened.
bool OverwriteInPlace(const std::filesystem::path& file, std::string_view bytes, TFileIo& io)
{
    const THandle handle(::CreateFileW(file.c_str(), GENERIC_READ | GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.Valid())
        return false;
    if (!IsDiskFile(handle.Get()))
        RefuseNonRegular(file);
    const TInPlaceTurn turn(handle.Get(), file, io);
    WriteInPlace(handle.Get(), file, bytes, io);
    return true;
}

// Attributes of the old file that the new one carries on; read-only files are never replaced.
constexpr DWORD KeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

// Windows says whether a folder takes new files only by making one: the probe is a temporary of the
// settings file that the system deletes as its handle closes, also when the process is killed.
std::optional<TSystemError> TFileIo::NewFilesRefusedBeside(const std::filesystem::path& file)
{
    static std::atomic<unsigned long> serial{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path probe =
            FolderOf(file) / TemporaryNameFor(file, ::GetCurrentProcessId(), serial++);
        const THandle handle(::CreateFileW(probe.c_str(), GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW,
                                           FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
        if (handle.Valid())
            return std::nullopt;
        const DWORD error = ::GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
            return error;
    }
    return ERROR_FILE_EXISTS;
}

bool TFileIo::ReadAll(TNativeFile file, std::string& bytes)
{
    std::size_t used = bytes.size();
    bytes.resize(std::max(bytes.capacity(), used + 4096));
    for (;;) {
        if (used == bytes.size())
            bytes.resize(bytes.size() * 2);
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - used, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(file, bytes.data() + used, wanted, &got, nullptr)) {
            bytes.resize(used);
            return false;
        }
        if (got == 0) {
            bytes.resize(used);
            return true;
        }
        used += got;
    }
}

bool TFileIo::WriteAll(TNativeFile file, std::string_view bytes)
{
    while (!bytes.empty()) {
        const DWORD wanted = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD put = 0;
        if (!::WriteFile(file, bytes.data(), wanted, &put, nullptr) || put == 0)
            return false;
        bytes.remove_prefix(put);
    }
    return true;
}

bool TFileIo::Flush(TNativeFile file)
{
    return ::FlushFileBuffers(file);
}

// Windows lets any handle to the file's data lock a range of it, even one past its end.
bool TFileIo::TakeTurn(TNativeFile file)
{
    OVERLAPPED at = TurnRange();
    return ::LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at) ||
           ::GetLastError() != ERROR_LOCK_VIOLATION;
}

TFileIo& SystemFileIo()
{
    static TFileIo io;
    return io;
}

// In the user's language where the system has its messages in it, else in the system's own.
std::string SystemErrorText(TSystemError error)
{
    if (auto text = MessageText(error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT)))
        return *text;
    if (auto text = MessageText(error, 0))
        return *text;
    return "system error " + std::to_string(error);
}

TSystemError SystemErrorFor(TFileFault fault)
{
    switch (fault) {
        case TFileFault::NotARegularFile: return ERROR_ACCESS_DENIED;  // what opening a folder for writing gives
        case TFileFault::TooLarge: return ERROR_FILE_TOO_LARGE;
        case TFileFault::ReadOnly: return ERROR_ACCESS_DENIED;  // what opening a read-only file for writing gives
        case TFileFault::NotText: return ERROR_NO_UNICODE_TRANSLATION;
        case TFileFault::UnknownPath: return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_INVALID_PARAMETER;
}

std::string DisplayPath(const std::filesystem::path& file)
{
    return Utf8(std::wstring_view(file.native()));
}

// The system resolves every link on the way when it opens the path; the handle then knows the
// final file's name.
std::filesystem::path FollowLinks(const std::filesystem::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
        return file;
    const THandle handle(::CreateFileW(file.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                       nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!handle.Valid())
        Fail("cannot follow the link", file);
    std::wstring target(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetFinalPathNameByHandleW(handle.Get(), target.data(),
                                                         static_cast<DWORD>(target.size()), FILE_NAME_NORMALIZED);
        if (length == 0)
            Fail("cannot follow the link", file);
        if (length < target.size()) {
            target.resize(length);
            break;
        }
        target.resize(length);
    }
    // "\\?\C:\..." is the same file as "C:\...", which reads better in messages.
    if (target.starts_with(L"\\\\?\\") && target.size() > 6 && target[5] == L':')
        target.erase(0, 4);
    return target;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, TFileIo& io)
{
    if (NamesADevice(file))
        RefuseNonRegular(file);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (IsMissing(::GetLastError()))
            return std::nullopt;
        Fail("cannot inspect", file);
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        RefuseNonRegular(file);

    HANDLE opened = INVALID_HANDLE_VALUE;
    RetryWhileHeld(file, [&] {
        opened = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                               nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return opened != INVALID_HANDLE_VALUE;
    });
    const THandle handle(opened);
    if (!handle.Valid())
        Fail("cannot open", file);
    if (!IsDiskFile(handle.Get()))
        RefuseNonRegular(file);

    LARGE_INTEGER size{};
    if (!::GetFileSizeEx(handle.Get(), &size))
        Fail("cannot inspect", file);
    RefuseIfTooLarge(static_cast<std::uintmax_t>(size.QuadPart), file);  // a negative size is refused too
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(size.QuadPart) + 1);  // + 1: the read that finds the end
    if (!io.ReadAll(handle.Get(), bytes))
        Fail("cannot read", file);
    RefuseIfTooLarge(bytes.size(), file);  // grown since it was measured
    return bytes;
}

// Opening the file for writing asks the system, access control list included, without changing it.
// A file held by another program is taken as writable: the save waits for it.
bool MayWrite(const std::filesystem::path& file)
{
    if (IsReadOnly(file) || NamesADevice(file))
        return false;
    const THandle handle(::CreateFileW(file.c_str(), FILE_WRITE_DATA,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                       OPEN_EXISTING, 0, nullptr));
    if (handle.Valid())
        return IsDiskFile(handle.Get());
    const DWORD error = ::GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// New folders take the access control list their parent hands down, as Windows makes the user's own.
void MakeFolders(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = folder;
         !at.empty() && ::GetFileAttributesW(at.c_str()) == INVALID_FILE_ATTRIBUTES; at = at.parent_path()) {
        if (!IsMissing(::GetLastError()))
            Fail("cannot inspect", at);
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto at = missing.rbegin(); at != missing.rend(); ++at) {
        if (!::CreateDirectoryW(at->c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            Fail("cannot make the folder", *at);
    }
}

bool IsReadOnly(const std::filesystem::path& file)
{
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
           (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

void ReplaceFileBytes(const std::filesystem::path& file, std::string_view bytes, TFileIo& io)
{
    if (NamesADevice(file))
        RefuseNonRegular(file);
    DWORD attributes = ::GetFileAttributesW(file.c_str());
    const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
    if (!exists && !IsMissing(::GetLastError()))
        Fail("cannot inspect", file);
    if (exists) {
        const THandle old(::CreateFileW(file.c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, 0, nullptr));
        if (!old.Valid()) {
            if (attributes & FILE_ATTRIBUTE_DIRECTORY)
                RefuseNonRegular(file);
            Fail("cannot open", file);
        }
        BY_HANDLE_FILE_INFORMATION info{};
        if (!IsDiskFile(old.Get()) || !::GetFileInformationByHandle(old.Get(), &info))
            RefuseNonRegular(file);
        attributes = info.dwFileAttributes;
        if (attributes & FILE_ATTRIBUTE_READONLY)
            throw TFileError("kept the read-only file", file, TFileFault::ReadOnly);
    }
    // A temporary may still be refused after the folder's answer: its rules may have changed since.
    std::optional<TSystemError> refused = io.NewFilesRefusedBeside(file);
    HANDLE handle = INVALID_HANDLE_VALUE;
    std::filesystem::path created;
    if (!refused) {
        RemoveLeftoverTemporaries(file);
        const DWORD kept = exists ? attributes & KeptAttributes : 0;
        handle = CreateTemporary(file, kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL, created);
        if (handle == INVALID_HANDLE_VALUE)
            refused = ::GetLastError();
    }
    if (refused) {
        if (!exists)
            Fail("cannot create a file beside", file, *refused);
        if (!RetryWhileHeld(file, [&] { return OverwriteInPlace(file, bytes, io); }))
            Fail("cannot open for writing", file);
        return;
    }
    TTemporaryFile temporary(handle, std::move(created));
    if (!io.WriteAll(temporary.Get(), bytes))
        Fail("cannot write", temporary.Path());
    if (!io.Flush(temporary.Get()))
        Fail("cannot flush", temporary.Path());

    // The path may have changed hands while we wrote; never move over anything but a file.
    const DWORD now = ::GetFileAttributesW(file.c_str());
    if (now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY))
        RefuseNonRegular(file);
    // A move refused while another program holds the file is tried again for a while; from halfway
    // through, writing in place is tried instead, for a holder that will not let go, and its own
    // refusal says whether to wait on.
    const auto halfway = std::chrono::steady_clock::now() + PatienceBudget / 2;
    bool moved = false;
    bool inPlace = false;
    const bool saved = Patiently(
        [&] {
            inPlace = false;
            moved = MoveOver(temporary.Get(), file);
            const DWORD refusal = ::GetLastError();
            if (moved || !IsHeldRefusal(refusal) || std::chrono::steady_clock::now() < halfway)
                return moved;
            inPlace = true;
            return OverwriteInPlace(file, bytes, io);
        },
        [&] {
            const DWORD error = ::GetLastError();
            return inPlace ? IsPassingRefusal(error, file) : IsHeldRefusal(error);
        });
    if (!saved)
        Fail("cannot replace", file);
    if (moved)
        temporary.Keep();
}
