#pragma once

#include "GeneratorOptions.h"
#include "RandomSource.h"

#include <string>

// The characters the checked groups contribute, in the fixed group order.
std::u16string BuildPool(const TGeneratorOptions& options);

// A password of exactly `length` characters, each drawn uniformly from BuildPool(options).
// An empty pool gives an empty password and draws nothing.
std::u16string GeneratePassword(const TGeneratorOptions& options, int length, TRandomSource& source);
