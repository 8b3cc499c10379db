// The symbol listing rulc writes after the image.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "compiler/rulc.h"

namespace rulc {

// Writes the listing through emit, in pieces. Warns first, at the place of each definition,
// about user-defined names that were never used.
void dump_symbols(Compilation& c, const std::function<void(std::string_view)>& emit);
// The warnings that dump_symbols gives first, and nothing else.
void warn_of_unused_names(Compilation& c);
// The listing's text, whole.
std::string dump_symbols(Compilation& c);

}  // namespace rulc
