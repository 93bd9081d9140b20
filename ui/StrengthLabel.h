#pragma once

#include "GeneratorOptions.h"

class QLabel;

// Shows in `label` how strong a password from these settings is: whole bits of entropy and a
// one-word rating, coloured by the rating, with the pool size and the formula in the tooltip.
void ShowStrength(QLabel& label, const TGeneratorOptions& options, int length);
