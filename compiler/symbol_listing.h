// The symbol listing rulc writes after the image.
#pragma once

#include <string>

#include "compiler/rulc.h"

namespace rulc {

// The listing's text. Warns, at the place of each definition, about user-defined names that
// were never used.
std::string dump_symbols(Compilation& c);

}  // namespace rulc
