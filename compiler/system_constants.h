// The names every program starts with, and the guard records of the initialisation preamble.
#pragma once

#include "compiler/rulc.h"

namespace rulc {

// Prepares a compilation: record areas, number tables, system constants, the guard records of
// the preamble and its guard variable.
void initialize_pgm(Compilation& c);

}  // namespace rulc
