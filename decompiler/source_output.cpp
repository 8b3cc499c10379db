// Source mode: declarations from a first pass, then the rules with their braces rebuilt.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "common/constants.h"
#include "common/format.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "decompiler/ruld.h"

namespace ruld {
namespace {

// A comment starts in this column, or one blank after a longer line, which is never cut.
constexpr std::size_t kCommentColumn = 51;

using enum tarsel::StatementType;

const std::uint8_t* record_at(Image pgm, int r) {
  return pgm.data() + static_cast<std::size_t>(r) * tarsel::kRecordSize;
}

void mark_program(Decompilation& d, Image pgm) {
  d.define_variable.fill(false);
  d.define_timer.fill(false);
  d.first_pass = true;
  // The declarations cover the program proper, even with -a.
  for (int r = 0; r < tarsel::kRecordCount; ++r) {
    tarsel::Instruction ins = tarsel::read_instruction(record_at(pgm, r));
    decode_qstep(d, ins);
    if (tarsel::is_end_of_program(ins)) break;
  }
  d.first_pass = false;
}

// A listing's names only make sense with the numbers they had, so -y keeps them as -k does.
template <std::size_t N>
void declare(const Decompilation& d, const std::array<bool, N>& used, const char* word,
             std::string (*name_of)(const Decompilation&, unsigned), std::string& out) {
  const bool keep = d.options.keep_numbers || d.names;
  bool any = false;
  for (std::size_t n = 0; n < N; ++n) {
    if (!used[n]) continue;
    const int number = static_cast<int>(n);
    const std::string name = name_of(d, static_cast<unsigned>(n));
    out += keep ? tarsel::strprintf("%s(%d) %s;\n", word, number, name.c_str())
                : tarsel::strprintf("%s %s;\n", word, name.c_str());
    any = true;
  }
  if (any) out += '\n';
}

// Prints the line of the record before the current one; d.type is already the current
// record's type, which decides how the previous line ends and what follows it.
void output_prev_statement(Decompilation& d, const std::optional<std::string>& prev_statement,
                           const std::optional<std::string>& prev_comment, bool last_statement,
                           std::string& out) {
  if (d.first_statement) {
    d.first_statement = false;
    return;
  }
  std::string line;
  if (prev_statement && !prev_statement->empty()) {
    line = *prev_statement;
    if (d.type == And)
      line += " &&";
    else if (d.type == Or)
      line += " ||";
    else if (d.type == Then && d.prev_type != Then)
      line += " ) {";
    d.statement_since_brace = true;
  } else if (last_statement && d.statement_since_brace) {
    // a brace with no statement before it would close what was never opened
    line = "}";
    d.statement_since_brace = false;
  }
  if (prev_comment) {
    if (line.size() < kCommentColumn)
      line.resize(kCommentColumn, ' ');
    else
      line += ' ';
    line += "// ";
    line += *prev_comment;
  }
  if (d.type == Else && d.prev_type != Else) line += "\n} else {";
  out += line;
  out += '\n';
  if (d.type == If && (d.prev_type == Then || d.prev_type == Else) && d.statement_since_brace) {
    out += "}\n\n";
    d.statement_since_brace = false;
  }
}

}  // namespace

void dump_source(Decompilation& d, Image pgm, std::string& out) {
  mark_program(d, pgm);
  declare(d, d.define_variable, "variable", variable_name, out);
  declare(d, d.define_timer, "timer", timer_name, out);

  std::optional<std::string> prev_statement;
  std::optional<std::string> prev_comment;
  for (int r = 0; r < tarsel::kRecordCount; ++r) {
    const std::uint8_t* record = record_at(pgm, r);
    tarsel::Instruction ins = tarsel::read_instruction(record);
    std::optional<std::string> text = decode_qstep(d, ins);
    output_prev_statement(d, prev_statement, prev_comment, false, out);
    if (d.options.comments) {
      prev_comment.emplace();
      append_record_text(*prev_comment, record);
    }
    prev_statement = std::move(text);
    if (d.type != None) d.prev_type = d.type;
    if (tarsel::is_end_of_program(ins) && !d.options.decompile_all) break;
  }
  // The last record rendered is still pending: normally the end of program, whose empty
  // text closes the last rule.
  if (prev_statement) output_prev_statement(d, prev_statement, prev_comment, true, out);
  // With -a, or without an end of program, the records can end inside a rule, which rulc
  // would refuse.
  if (d.statement_since_brace) out += "}\n";
}

}  // namespace ruld
