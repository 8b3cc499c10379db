// The listing: per record its line number, its six bytes, its qstep text and its comment.
#include <string>
#include <string_view>

#include "common/constants.h"
#include "common/format.h"
#include "common/image.h"
#include "common/instruction_set.h"
#include "decompiler/ruld.h"

namespace ruld {
namespace {

// The statement column of a merged line is 66 wide after its blank; an empty record
// leaves the whole column blank.
constexpr int kStatementWidth = 66;
constexpr std::string_view kEmptyStatement =
    "                                                                   ";
static_assert(kEmptyStatement.size() == kStatementWidth + 1);

// What goes between a statement and its comment: one blank, or with -l a line break and
// enough blanks to start the comment under the statement.
std::string comment_separator(const Options& o) {
  if (o.merge_line) return " ";
  std::string s = "\n ";
  if (o.line_numbers) s.append(5, ' ');
  if (o.opcode) s.append(14, ' ');
  return s;
}

// "%2.2x%2.2x-%2.2x%2.2x-%2.2x%2.2x" of the six bytes, written directly: it is on every line.
void append_opcode(std::string& out, const tarsel::Instruction& i) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint8_t bytes[6] = {i.subcode, i.code, i.address_LSB, i.address_MSB,
                                 i.constant_LSB, i.constant_MSB};
  char text[14];
  char* p = text;
  for (int b = 0; b < 6; ++b) {
    if (b == 2 || b == 4) *p++ = '-';
    *p++ = kHex[bytes[b] >> 4];
    *p++ = kHex[bytes[b] & 0xF];
  }
  out.append(text, sizeof text);
}

void append_statement(std::string& out, const Options& o, const std::optional<std::string>& text) {
  if (!text) {
    out += kEmptyStatement;
    return;
  }
  out += ' ';
  out += *text;
  if (o.merge_line && o.comments && text->size() < kStatementWidth)
    out.append(kStatementWidth - text->size(), ' ');
}

// A rule opens with an If record: the If forms of the four classes, codes 0 to 3 (an empty
// record, code 0, among them).
constexpr unsigned kLastIfCode = tarsel::form_code(tarsel::StatementType::If, 3);

}  // namespace

void dump_listing(Decompilation& d, Image pgm, std::string& out) {
  const Options& o = d.options;
  const std::string space = comment_separator(o);
  int lineno = 1;
  for (int r = 0; r < tarsel::kRecordCount; ++r) {
    const std::uint8_t* record = pgm.data() + static_cast<std::size_t>(r) * tarsel::kRecordSize;
    tarsel::Instruction ins = tarsel::read_instruction(record);
    if (o.blank_lines && ins.code <= kLastIfCode) out += '\n';
    if (o.line_numbers) tarsel::append_printf(out, "%4d ", lineno++);
    if (o.opcode) append_opcode(out, ins);
    if (o.statements) append_statement(out, o, decode_qstep(d, ins));
    if (o.comments) {
      out += ' ';
      out += space;
      append_record_text(out, record);
    }
    out += '\n';
    if (tarsel::is_end_of_program(ins) && !o.decompile_all) break;
  }
}

void dump_output(Decompilation& d, Image pgm, std::string& out) {
  if (d.options.rulc_source)
    dump_source(d, pgm, out);
  else
    dump_listing(d, pgm, out);
}

}  // namespace ruld
