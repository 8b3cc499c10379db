// First pass of source mode: which variables and timers an instruction uses.
#pragma once

#include "common/image.h"
#include "common/instruction_set.h"
#include "decompiler/ruld.h"

namespace ruld {

// Marks in d.define_variable and d.define_timer every number the instruction of this kind
// uses; numbers beyond the tables are skipped.
void mark_operands(Decompilation& d, const tarsel::KindInfo& kind, const tarsel::Instruction& ins);

}  // namespace ruld
