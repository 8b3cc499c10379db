// One-record-behind writer for the main program and the preamble, with the record texts.
#include "compiler/writer.h"

#include <algorithm>
#include <cstring>

#include "common/constants.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "compiler/diagnostics.h"
#include "compiler/symbols.h"
#include "compiler/variables.h"

namespace rulc {
namespace {

constexpr int kMaxIndentSpaces = 24;

// The preamble opens with the guard's test and its assignment, each naming the guard
// variable in its address byte (the third of a record: subcode, code, address LSB ...).
constexpr int kGuardRecords = 2;
constexpr std::size_t kGuardTest = 0;
constexpr std::size_t kGuardAssignment = tarsel::kRecordSize;
constexpr std::size_t kAddressLsb = 2;

// Spaces before a record text for its statement type, before the macro levels are added.
int base_indent(Writer& w, StatementType type) {
  switch (type) {
    case StatementType::And:
    case StatementType::Or: return 1;
    case StatementType::Then: return 2;
    case StatementType::Else:
      if (w.first_else_statement) {
        // the first else action starts with the else keyword, at the rule's own column
        w.first_else_statement = false;
        return 0;
      }
      return 2;
    default: return 0;
  }
}

std::size_t first_not_blank(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  return i;
}

bool is_closing_or_blank(char ch) {
  return ch == ' ' || ch == '\t' || ch == ')' || ch == '}' || ch == '{';
}

// An emitter stores the If or Then form of its class; the statement type gives the
// connective. Any other code stays, as the empty record of a macro call (code 0) does among
// actions.
void apply_connective(InstructionFields& f, StatementType type) {
  const tarsel::CodeInfo stored = tarsel::classify_code(static_cast<unsigned>(f.code), 0);
  const bool condition = stored.type == StatementType::If && tarsel::is_condition_type(type);
  const bool action = stored.type == StatementType::Then && tarsel::is_action_type(type);
  if (condition || action) f.code = tarsel::form_code(type, stored.cls);
}

void store_pending(Compilation& c) {
  Writer& w = c.writer;
  const bool preamble = w.prev_area == RecordArea::Preamble;
  std::uint8_t* area = preamble ? w.var_pgm.data() : w.pgm.data();
  const std::size_t area_size = preamble ? w.var_pgm.size() : w.pgm.size();
  int& line = preamble ? w.var_pgm_line : w.pgm_line;
  if (line >= tarsel::kRecordCount || area_size < tarsel::kImageSize)
    fatal(c, kTooManyRecords, "too many output lines (max %d)", tarsel::kRecordCount);
  const tarsel::Instruction i{w.instruction[0], w.instruction[1], w.instruction[2],
                              w.instruction[3], w.instruction[4], w.instruction[5]};
  tarsel::write_record(&area[static_cast<std::size_t>(line) * tarsel::kRecordSize], i,
                       c.options.no_comments ? std::string_view() : std::string_view(w.comment));
  ++line;
}

// The pending text indented, the statement text's leading blanks and brackets on its end.
void format_pending_text(Compilation& c, int indent) {
  Writer& w = c.writer;
  // Built in the room the scratch string kept from the records before; the appends copy
  // through the library, which is faster for these short texts than an inline block move.
  std::string& text = w.scratch;
  text.assign(static_cast<std::size_t>(std::clamp(indent, 0, kMaxIndentSpaces)), ' ');
  if (indent < tarsel::kCommentSize) {
    const std::size_t first = first_not_blank(w.comment);
    const std::size_t kept = std::min(w.comment.size() - first,
                                      static_cast<std::size_t>(tarsel::kCommentSize - std::max(indent, 0)));
    text.append(w.comment.data() + first, kept);
  }

  // closing brackets and blanks read ahead belong to this statement's text
  const std::string& ahead = c.new_comment;
  std::size_t n = 0;
  while (text.size() + n < tarsel::kCommentSize && n < ahead.size() && is_closing_or_blank(ahead[n])) ++n;
  if (n > 0) {
    text.append(ahead.data(), n);
    c.new_comment.erase(0, n);
  }
  w.comment.swap(text);
}

}  // namespace

int records_so_far(const Compilation& c) {
  const Writer& w = c.writer;
  const bool init = c.numbering.variable_init;
  int n = w.pgm_line + (init ? w.var_pgm_line : 0);
  if (w.pending && (w.prev_area == RecordArea::Program || init)) ++n;
  return n;
}

void clean_comment_field(Compilation& c) {
  Writer& w = c.writer;
  const int base = base_indent(w, w.prev_statement_type);
  format_pending_text(c, base + w.indent.step_for_this_record());
}

void clean_comment_field_before_body(Compilation& c) {
  Writer& w = c.writer;
  const int base = base_indent(w, w.prev_statement_type);
  format_pending_text(c, base + w.indent.extra_step());
}

void start_else_actions(Compilation& c) {
  c.instruction_type = StatementType::Else;
  c.writer.first_else_statement = true;
}

void add_instruction(Compilation& c, StatementType type, RecordArea area) {
  Writer& w = c.writer;
  InstructionFields& f = c.fields;
  if (c.defining_macro) {
    // a macro body is recorded: its statement keeps its text, nothing is written
    if (w.pending) clean_comment_field(c);
    if (c.working_macro && !c.working_macro->entries.empty())
      c.working_macro->entries.back().comment = c.new_comment;
  } else {
    if (type == StatementType::EndOfProgram)
      f = InstructionFields{tarsel::kEndOfProgramCode, tarsel::kEndOfProgramSubcode, 0, 0, 0, 0};
    const int stored = w.pgm_line + (c.numbering.variable_init ? w.var_pgm_line : 0);
    if (stored >= tarsel::kRecordCount)
      fatal(c, kTooManyRecords, "too many output lines (max %d)", tarsel::kRecordCount);
    // The instruction before waits until now, so that the blanks and closing brackets
    // read after its statement still join its text.
    if (w.pending) {
      clean_comment_field(c);
      store_pending(c);
    }
    apply_connective(f, type);
    w.instruction = {static_cast<std::uint8_t>(f.subcode & 0xFF),
                     static_cast<std::uint8_t>(f.code & 0xFF),
                     static_cast<std::uint8_t>(f.address_LSB & 0xFF),
                     static_cast<std::uint8_t>(f.address_MSB & 0xFF),
                     static_cast<std::uint8_t>(f.constant_LSB & 0xFF),
                     static_cast<std::uint8_t>(f.constant_MSB & 0xFF)};
    w.pending = true;
  }
  // the two strings trade buffers: neither text is copied, and each keeps its room
  w.comment.swap(c.new_comment);
  c.new_comment.clear();
  w.prev_statement_type = type;
  w.prev_area = area;
  if (type == StatementType::EndOfProgram) {
    w.comment = "End of Program";
    add_instruction(c, StatementType::WriteOut);
  }
}

std::vector<std::uint8_t> build_image(Compilation& c) {
  Writer& w = c.writer;
  Symbol* guard = symbol_lookup(c, kGuardName, false);
  // the guard records alone make no preamble: the main program is the image as it stands
  const bool preamble = w.var_pgm_line > kGuardRecords && w.var_pgm.size() >= tarsel::kImageSize;
  if (!preamble && w.pgm.size() == tarsel::kImageSize) return std::move(w.pgm);
  std::vector<std::uint8_t> image(tarsel::kImageSize, 0);
  std::size_t written = 0;
  if (preamble) {
    const int number = guard_variable_number(c, c.symbols.keep(kGuardName));
    if (guard) guard->snumber = number;
    w.var_pgm[kGuardTest + kAddressLsb] = static_cast<std::uint8_t>(number & 0xFF);
    w.var_pgm[kGuardAssignment + kAddressLsb] = static_cast<std::uint8_t>(number & 0xFF);
    if (!c.options.no_comments) {
      std::uint8_t* last = &w.var_pgm[static_cast<std::size_t>(w.var_pgm_line - 1) * tarsel::kRecordSize];
      const std::size_t length = tarsel::record_comment(last).size();
      if (length < static_cast<std::size_t>(tarsel::kCommentSize))
        last[tarsel::kInstructionSize + length] = '}';
    }
    written = static_cast<std::size_t>(w.var_pgm_line) * tarsel::kRecordSize;
    std::memcpy(image.data(), w.var_pgm.data(), written);
  }
  if (w.pgm.size() >= tarsel::kImageSize)
    std::memcpy(image.data() + written, w.pgm.data(), tarsel::kImageSize - written);
  return image;
}

}  // namespace rulc
