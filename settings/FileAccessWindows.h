#pragma once

#include "FileAccess.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

// Whether the system's refusal to open `file` passes by itself, so that it is worth waiting for a
// moment: another program holds it, or it is being replaced or deleted.
bool IsPassingRefusal(TSystemError error, const std::filesystem::path& file);

// The name of the turn that in-place writers of one file take: made from what identifies the file
// on its volume, whatever path led to it. Without a namespace; nothing when the system cannot tell.
std::wstring InPlaceTurnName(std::uint32_t volumeSerial, std::uint64_t fileIndex);
std::optional<std::wstring> InPlaceTurnName(TNativeFile file);
