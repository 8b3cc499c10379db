// One-record-behind writer for the main program and the preamble, and the image it builds.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/instruction_set.h"
#include "compiler/zeroed_allocator.h"

namespace rulc {

using tarsel::StatementType;
struct Compilation;  // compiler/rulc.h

// The record areas of the image: the main program, and the initialisation preamble that
// initial values and the guard go to.
enum class RecordArea : int { Program, Preamble };

// Record-text indentation for macro nesting, in steps of two spaces. An expansion asks for
// one level more as it starts and one less as it ends, while the record before its body (or
// before the record after it) is still pending: a request moves one step on at the first
// formatting step after it and takes effect at the second.
class RecordIndent {
 public:
  // The body's records are one level deeper, from the record after the pending one on.
  void open_after_next_record() { open_ = 1; }
  // One level less, from the record after the pending one on.
  void close_after_next_record() { ++close_; }
  // The extra spaces of the pending record's text; every request moves one step on.
  int step_for_this_record() {
    if (opening_ > 0) level_ += std::exchange(opening_, 0);
    if (open_ > 0) opening_ = std::exchange(open_, 0);
    if (closing_ > 0) level_ -= std::exchange(closing_, 0);
    const int spaces = 2 * level_;
    if (close_ > 0) closing_ = std::exchange(close_, 0);
    return spaces;
  }
  // A formatting step between two records' own steps, before a macro body: the last close
  // request stays for the next record's step.
  int extra_step() {
    --close_;
    const int spaces = step_for_this_record();
    ++close_;
    return spaces;
  }

 private:
  int level_ = 0;    // the extra level now
  int open_ = 0;     // asked for by an expansion as it starts
  int opening_ = 0;  // that request, one step later
  int close_ = 0;    // asked for by expansions as they end
  int closing_ = 0;  // those requests, one step later
};

// The one-record-behind writer: the two record areas and the pending instruction.
struct Writer {
  std::vector<std::uint8_t> pgm;      // main program records; it becomes the image
  // initialisation preamble records: a handful in most programs
  std::vector<std::uint8_t, ZeroedAllocator<std::uint8_t>> var_pgm;
  int pgm_line = 0;
  int var_pgm_line = 0;

  bool pending = false;  // an instruction waits for the text that follows it
  std::array<std::uint8_t, 6> instruction{};  // pending bytes in record order
  std::string comment;                // pending instruction's text, at most 80
  std::string scratch;                // where the next pending text is built
  StatementType prev_statement_type = StatementType::None;  // of the pending instruction
  RecordArea prev_area = RecordArea::Program;  // where the pending instruction goes

  bool first_else_statement = false;  // the else keyword was read; its first action unindents
  RecordIndent indent;                // the extra indentation of macro bodies

  // Held while a macro body is recorded, which uses the pending text as scratch.
  std::string saved_comment;
  StatementType saved_prev_statement_type = StatementType::None;
  RecordArea saved_prev_area = RecordArea::Program;
};


// Finishes the pending instruction and makes the instruction fields the pending one.
void add_instruction(Compilation& c, StatementType type, RecordArea area = RecordArea::Program);
// The records the program takes so far, as the limit of 2048 records counts them: the
// preamble's once an initial value is declared, and the pending instruction.
int records_so_far(const Compilation& c);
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
