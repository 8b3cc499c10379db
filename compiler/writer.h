// One-record-behind writer for the main program and the preamble, and the image it builds.
#pragma once

#include <cstdint>
#include <vector>

#include "compiler/rulc.h"

namespace rulc {

// Finishes the pending instruction and makes the instruction fields the pending one.
void add_instruction(Compilation& c, StatementType type, RecordArea area = RecordArea::Program);
// Indents the pending text and moves the leading blanks and brackets of the statement text
// onto its end.
void clean_comment_field(Compilation& c);
// The same once more, while a macro call's text is pending and before the records of its
// body: a step of its own between two records' steps (RecordIndent::extra_step).
void clean_comment_field_before_body(Compilation& c);
// The else keyword, or an alias of it, was read: the actions from here on are Else actions,
// and the text of the first of them starts at the rule's own column.
void start_else_actions(Compilation& c);

// The 176128 bytes of the image: the preamble when an initial value was declared (with the
// guard variable's number and the closing bracket), the main program, empty records.
std::vector<std::uint8_t> build_image(Compilation& c);

}  // namespace rulc
