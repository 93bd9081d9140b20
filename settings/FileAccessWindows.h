#pragma once

#include "FileAccess.h"

#include <filesystem>

// Whether the system's refusal to open `file` passes by itself, so that it is worth waiting for a
// moment: another program holds it, or it is being replaced or deleted.
bool IsPassingRefusal(TSystemError error, const std::filesystem::path& file);
