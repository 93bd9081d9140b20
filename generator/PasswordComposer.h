#pragma once

#include "GeneratorOptions.h"
#include "RandomSource.h"

#include <cstddef>
#include <string>

// The characters the checked groups contribute, in the fixed group order.
std::u16string BuildPool(const TGeneratorOptions& options);

// The most random bytes GeneratePassword asks for at once: enough for a password of MaxLength
// from any pool in one draw; a longer one takes several.
inline constexpr std::size_t MaxBytesPerDraw = 128;

// How many random bytes GeneratePassword asks the source for in one draw, when `count` characters
// are still missing and the pool holds `poolSize` (1..256) characters: what `count` characters need
// on average under its rejection sampling, plus a small margin, at most MaxBytesPerDraw. A draw that
// falls short is followed by one for the missing characters alone.
std::size_t BytesPerDraw(std::size_t poolSize, std::size_t count);

// Writes into `password`, which must be empty, a password of exactly `length` characters, each
// drawn uniformly from BuildPool(options). An empty pool leaves it empty and draws nothing. The
// characters are written in place, into room made once: the caller's string is the only buffer
// that ever holds them, for the caller to wipe.
void GeneratePassword(const TGeneratorOptions& options, int length, TRandomSource& source,
                      std::u16string& password);
