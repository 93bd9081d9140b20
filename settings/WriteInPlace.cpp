#include "WriteInPlace.h"

#include "Patience.h"

#include <algorithm>
#include <cstddef>
#include <string>

// The length is set first: a holder that maps the file refuses it a shorter one, a limit on the
// file's size a longer one, and then nothing has been touched. The write starts at the first byte
// that changes, to keep the moment a killed save would leave a mix short; when it or the flush
// fails, the old length and bytes are put back.
void WriteInPlace(TNativeFile file, const std::filesystem::path& path, std::string_view bytes, TFileIo& io)
{
    std::string old;
    if (!io.ReadAll(file, old))
        throw TFileError("cannot read", path, LastSystemError());
    RefuseIfTooLarge(old.size(), path);
    const std::size_t first = static_cast<std::size_t>(std::ranges::mismatch(old, bytes).in1 - old.begin());
    if (first == old.size() && first == bytes.size())
        return;
    if (old.size() != bytes.size() && !SetFileLength(file, bytes.size()))
        throw TFileError("cannot change the length in place of", path, LastSystemError());
    if (WriteFileAt(file, first, bytes.substr(first), io) && io.Flush(file))
        return;

    const TSystemError error = LastSystemError();
    if (SetFileLength(file, old.size()) && WriteFileAt(file, first, std::string_view(old).substr(first), io) &&
        io.Flush(file))
        throw TFileError("cannot write in place (the old bytes put back)", path, error);
    throw TFileError("cannot write in place nor put the old bytes back", path, error, TFileLeft::MaybeDamaged);
}

void AwaitTurn(TNativeFile file, const std::filesystem::path& path, TFileIo& io)
{
    if (!Patiently([&] { return io.TakeTurn(file); }, [] { return true; }))
        throw TFileError("cannot take the turn to write in place", path, TFileCause::HeldByAnotherProgram);
}
