// Aliases: a name that the scanner hands over as a keyword, connective or operator.
#pragma once

#include "compiler/rulc.h"

namespace rulc {

// Makes name stand for the keyword, connective or operator written in word.
void define_alias(Compilation& c, Symbol* name, const String* word);

}  // namespace rulc
